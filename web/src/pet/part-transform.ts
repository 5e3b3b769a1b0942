// A figure part's motion as the value of its SVG transform attribute.

/** How a part moves from where the figure draws it: in figure units and degrees. */
export interface PartMotion {
  dx?: number;
  dy?: number;
  rotate?: number;
  skewY?: number;
  scaleX?: number;
  scaleY?: number;
}

const DEG = Math.PI / 180;

/**
 * The transform attribute that moves a part by `motion` about its pivot
 * (`px`, `py`): translated, turned, skewed and scaled in that order, as the
 * CSS list `translate() rotate() skewY() scale()` about that origin would.
 * One matrix in place of CSS inline style: this WebKit keeps memory for
 * inline style values written on SVG elements, and the pet's parts move
 * every frame it walks. Numbers are cut to what shows (a ten-thousandth of
 * scale, a hundredth of a unit), so a part that holds still writes the same
 * text again and the renderer can skip it.
 */
export function partTransform(px: number, py: number, motion: PartMotion): string {
  const r = (motion.rotate ?? 0) * DEG;
  const skew = Math.tan((motion.skewY ?? 0) * DEG);
  const sx = motion.scaleX ?? 1;
  const sy = motion.scaleY ?? 1;
  const cos = Math.cos(r);
  const sin = Math.sin(r);
  const a = (cos - sin * skew) * sx;
  const b = (sin + cos * skew) * sx;
  const c = -sin * sy;
  const d = cos * sy;
  const e = px + (motion.dx ?? 0) - (a * px + c * py);
  const f = py + (motion.dy ?? 0) - (b * px + d * py);
  return `matrix(${cut(a, 4)},${cut(b, 4)},${cut(c, 4)},${cut(d, 4)},${cut(e, 2)},${cut(f, 2)})`;
}

// "0" for a negative zero too.
const cut = (value: number, places: number) => String(Number(value.toFixed(places)) + 0);
