// A figure part's transform attribute worked out by hand, so that a part that only moves needs
// no geometry from the engine.
import { IDENTITY, moved, multiplied, type Affine } from "./part-outline";

const DEG = Math.PI / 180;
/** One function of a transform list: its name and its arguments. */
const FUNCTION = /\s*([a-zA-Z]+)\(([^()]*)\)\s*/y;

/**
 * The map a part's `transform` attribute makes of its own units, or null for
 * anything not written as the figure's renderer writes it: functions with
 * comma-separated arguments, plain numbers or px for lengths and deg for
 * angles. Anything else is left to the engine.
 */
export function ownTransform(transform: string): Affine | null {
  return transformList(transform);
}

/** Whether two maps agree within what shows: a thousandth in scale, a twentieth of a unit in place. */
export function sameAffine(m: Affine, n: Affine): boolean {
  const near = (x: number, y: number, within: number) => Math.abs(x - y) <= within;
  return (
    near(m.a, n.a, 1e-3) &&
    near(m.b, n.b, 1e-3) &&
    near(m.c, n.c, 1e-3) &&
    near(m.d, n.d, 1e-3) &&
    near(m.e, n.e, 0.05) &&
    near(m.f, n.f, 0.05)
  );
}

/** The inverse of `m`, or null where it flattens the plane. */
export function inverted(m: Affine): Affine | null {
  const det = m.a * m.d - m.b * m.c;
  if (!(Math.abs(det) > 1e-12)) return null;
  return {
    a: m.d / det,
    b: -m.b / det,
    c: -m.c / det,
    d: m.a / det,
    e: (m.c * m.f - m.d * m.e) / det,
    f: (m.b * m.e - m.a * m.f) / det,
  };
}

/** A transform list as a map, each function acting after the ones on its right. */
function transformList(text: string): Affine | null {
  if (text.trim() === "" || text.trim() === "none") return IDENTITY;
  let m = IDENTITY;
  FUNCTION.lastIndex = 0;
  while (FUNCTION.lastIndex < text.length) {
    const start = FUNCTION.lastIndex;
    const found = FUNCTION.exec(text);
    if (!found || found.index !== start) return null;
    const step = transformFunction(
      found[1]!,
      found[2]!.split(",").map((a) => a.trim()),
    );
    if (!step) return null;
    m = multiplied(m, step);
  }
  return m;
}

function transformFunction(name: string, args: string[]): Affine | null {
  const px = (i: number) => length(args[i], "px");
  const deg = (i: number) => {
    const value = length(args[i], "deg");
    return value === null ? null : value * DEG;
  };
  const num = (i: number) => (args[i] !== undefined && args[i] !== "" ? finite(args[i]) : null);
  const count = (least: number, most: number) => args.length >= least && args.length <= most;
  switch (name) {
    case "translate": {
      if (!count(1, 2)) return null;
      const x = px(0);
      const y = args.length > 1 ? px(1) : 0;
      return x === null || y === null ? null : moved(x, y);
    }
    case "translateX":
      return count(1, 1) && px(0) !== null ? moved(px(0)!, 0) : null;
    case "translateY":
      return count(1, 1) && px(0) !== null ? moved(0, px(0)!) : null;
    case "scale": {
      if (!count(1, 2)) return null;
      const x = num(0);
      const y = args.length > 1 ? num(1) : x;
      return x === null || y === null ? null : { a: x, b: 0, c: 0, d: y, e: 0, f: 0 };
    }
    case "scaleX":
      return count(1, 1) && num(0) !== null ? { ...IDENTITY, a: num(0)! } : null;
    case "scaleY":
      return count(1, 1) && num(0) !== null ? { ...IDENTITY, d: num(0)! } : null;
    case "rotate": {
      const r = count(1, 1) ? deg(0) : null;
      if (r === null) return null;
      const [cos, sin] = [Math.cos(r), Math.sin(r)];
      return { a: cos, b: sin, c: -sin, d: cos, e: 0, f: 0 };
    }
    case "skewX": {
      const r = count(1, 1) ? deg(0) : null;
      return r === null ? null : { ...IDENTITY, c: Math.tan(r) };
    }
    case "skewY": {
      const r = count(1, 1) ? deg(0) : null;
      return r === null ? null : { ...IDENTITY, b: Math.tan(r) };
    }
    case "matrix": {
      if (!count(6, 6)) return null;
      const n = args.map(finite);
      if (n.some((v) => v === null)) return null;
      const [a, b, c, d, e, f] = n as number[];
      return { a: a!, b: b!, c: c!, d: d!, e: e!, f: f! };
    }
    default:
      return null;
  }
}

/** A length or angle in `unit` or a plain number (the attribute's own units); null for any other. */
function length(text: string | undefined, unit: string): number | null {
  if (text === undefined) return null;
  return finite(text.endsWith(unit) ? text.slice(0, -unit.length) : text);
}

function finite(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}
