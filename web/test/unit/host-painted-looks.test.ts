// Drawn without compositing, the host paints the pill's shadows, the music glow and the pet's
// ground shadow from values the page sends; the style sheets draw the same looks with
// compositing. Where the values cannot be read from the style sheets at run time, they are held
// to them here, so the two paths cannot drift apart.
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { GROUND_SHADOW_FALLBACK } from "../../src/app/ground-shadow";
import { FADE_MS, REACH, RESTING_SCALE, SHOWN_OPACITY } from "../../src/island/ambient-glow";
import { GLOW_BRUSH } from "../../src/island/host-spots";
import { PILL_SHADOWS, pillShadows } from "../../src/island/island-shadow";

const STYLES = join(__dirname, "../../styles");

/** Every rule of the style sheets as selector and declarations, comments left out. */
function rules(): { selectors: string[]; body: string }[] {
  const found: { selectors: string[]; body: string }[] = [];
  for (const name of readdirSync(STYLES).filter((file) => file.endsWith(".css"))) {
    const css = readFileSync(join(STYLES, name), "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
    for (const [, selectors, body] of css.matchAll(/([^{}]+)\{([^{}]*)\}/g)) {
      found.push({ selectors: selectors.split(",").map((s) => s.trim()), body });
    }
  }
  return found;
}

const RULES = rules();

/** The value `property` has in the rule for exactly `selector`, with whitespace collapsed. */
function declared(selector: string, property: string): string {
  const values: string[] = [];
  for (const rule of RULES.filter((r) => r.selectors.includes(selector))) {
    for (const declaration of rule.body.split(";")) {
      const colon = declaration.indexOf(":");
      if (declaration.slice(0, colon).trim() === property) {
        values.push(
          declaration
            .slice(colon + 1)
            .replace(/\s+/g, " ")
            .trim(),
        );
      }
    }
  }
  if (values.length !== 1) {
    throw new Error(`${selector} { ${property} } is declared ${values.length} times`);
  }
  return values[0];
}

/** `var(--name)` replaced by the custom property's value on :root. */
function resolved(value: string): string {
  return value.replace(/var\((--[\w-]+)\)/g, (_, name: string) =>
    resolved(declared(":root", name)),
  );
}

/** Splits at the commas outside parentheses. */
function topLevelItems(value: string): string[] {
  const items = [""];
  let depth = 0;
  for (const char of value) {
    if (char === "(") depth++;
    if (char === ")") depth--;
    if (char === "," && depth === 0) items.push("");
    else items[items.length - 1] += char;
  }
  return items.map((item) => item.trim());
}

function colour(text: string): { rgb: number[]; alpha: number } {
  const hex = /^#([\da-f]{6})([\da-f]{2})?$/i.exec(text);
  if (hex) {
    const rgb = [0, 2, 4].map((at) => Number.parseInt(hex[1].slice(at, at + 2), 16));
    return { rgb, alpha: hex[2] ? Number.parseInt(hex[2], 16) / 255 : 1 };
  }
  const short = /^#([\da-f]{3})([\da-f])?$/i.exec(text);
  if (short) {
    const rgb = [...short[1]].map((digit) => Number.parseInt(digit + digit, 16));
    return { rgb, alpha: short[2] ? Number.parseInt(short[2] + short[2], 16) / 255 : 1 };
  }
  const rgba = /^rgba?\(([\d.]+), ([\d.]+), ([\d.]+)(?:, ([\d.]+))?\)$/.exec(text);
  if (!rgba) throw new Error(`not a colour: ${text}`);
  return { rgb: rgba.slice(1, 4).map(Number), alpha: rgba[4] === undefined ? 1 : Number(rgba[4]) };
}

/** The outer shadows of a `box-shadow` value, as the host is sent them. */
function outerShadows(value: string) {
  return topLevelItems(resolved(value))
    .filter((item) => !item.startsWith("inset"))
    .map((item) => {
      const colourAt = item.search(/#|rgba?\(/);
      const [dx, dy, blur] = item.slice(0, colourAt).trim().split(" ").map(Number.parseFloat);
      const { rgb, alpha } = colour(item.slice(colourAt).trim());
      return { dx, dy, blur, rgb, alpha };
    });
}

/** A radial gradient's stops as pairs of offset and alpha, as a brush is sent. */
function gradientBrush(value: string): number[] {
  const stops = [...value.matchAll(/, ([\d.]+)\) ([\d.]+)%/g)];
  return stops.flatMap(([, alpha, percent]) => [Number(percent) / 100, Number(alpha)]);
}

const GLOW = ".island-music-ambient-glow";
const emptyPill = (hovered: boolean) =>
  pillShadows({ hovered, hidden: false, emptyOutside: true, docking: false }).opacity;

/** Numbers rounded to what a grey level shows, so that 0xa6 / 255 matches #...a6. */
const rounded = (value: unknown): unknown =>
  JSON.parse(JSON.stringify(value), (_, v: unknown) =>
    typeof v === "number" ? Math.round(v * 10000) / 10000 : v,
  );

describe("the looks the host paints", () => {
  it.each<{ look: string; styleSheet: () => unknown; page: unknown }>([
    {
      look: "the pill's shadow at rest",
      styleSheet: () => outerShadows(declared(":root", "--island-shadow")),
      page: PILL_SHADOWS.resting,
    },
    {
      look: "the pill's shadow under the pointer",
      styleSheet: () => outerShadows(declared(".pelko-island:hover", "box-shadow")),
      page: PILL_SHADOWS.hovered,
    },
    {
      look: "the empty pill's shadow under the pointer",
      styleSheet: () => outerShadows(declared(".pelko-island.empty-outside:hover", "box-shadow")),
      page: PILL_SHADOWS.emptyHovered,
    },
    {
      look: "the pill's shadow while a drop docks",
      styleSheet: () => outerShadows(declared(".pelko-island.docking-ready", "box-shadow")),
      page: PILL_SHADOWS.docking,
    },
    {
      look: "the empty pill's opacity",
      styleSheet: () => Number(declared(".pelko-island.empty-outside", "opacity")),
      page: emptyPill(false),
    },
    {
      look: "the empty pill's opacity under the pointer",
      styleSheet: () => Number(declared(".pelko-island.empty-outside:hover", "opacity")),
      page: emptyPill(true),
    },
    {
      look: "the music glow's fall-off",
      styleSheet: () => gradientBrush(declared(`${GLOW}::before`, "background")),
      page: GLOW_BRUSH,
    },
    {
      look: "the music glow's reach beyond the pill",
      styleSheet: () => -Number.parseFloat(declared(`${GLOW}::before`, "inset")),
      page: REACH,
    },
    {
      look: "the music glow's opacity",
      styleSheet: () => Number(declared(`${GLOW}.active`, "opacity")),
      page: SHOWN_OPACITY,
    },
    {
      look: "the music glow's scale at rest",
      styleSheet: () => Number(/^scale\(([\d.]+)\)$/.exec(declared(GLOW, "transform"))?.[1]),
      page: RESTING_SCALE,
    },
    {
      look: "the music glow's fade",
      styleSheet: () => Number.parseFloat(declared(GLOW, "transition").split(" ")[1]) * 1000,
      page: FADE_MS,
    },
    {
      look: "the pet's ground shadow colour",
      styleSheet: () => colour(declared(":root", "--pet-ground-shadow")),
      page: {
        rgb: [GROUND_SHADOW_FALLBACK.r, GROUND_SHADOW_FALLBACK.g, GROUND_SHADOW_FALLBACK.b],
        alpha: GROUND_SHADOW_FALLBACK.a,
      },
    },
  ])("$look is the style sheets'", ({ styleSheet, page }) => {
    expect(rounded(styleSheet())).toEqual(rounded(page));
  });

  // The host fades the dimmed pill (island-shadow.ts): drawn translucent as well, it would be
  // faded twice.
  it.each([".pelko-island.empty-outside", ".pelko-island.empty-outside:hover"])(
    "drawn without compositing, %s is drawn opaque for the host to fade",
    (selector) => {
      expect(Number(declared(`.software-rendering ${selector}`, "opacity"))).toBe(1);
    },
  );
});
