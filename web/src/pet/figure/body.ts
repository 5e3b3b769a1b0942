// The pet's body layers as SVG: shadow, body, ears, arms, feet and tail, with the
// gradients they share.
import { bodyPaint, fillPaint, layerGroup, linePaint, pivotAttribute } from "./paint";

export interface FigureGradientIds {
  headHighlight: string;
  shadow: string;
}

export function gradientDefs(ids: FigureGradientIds): string {
  return (
    "<defs>" +
    `<linearGradient id="${ids.headHighlight}" x1="0" y1="0" x2="0" y2="1">` +
    '<stop offset="0" style="stop-color:#ffffff;stop-opacity:0.32"/>' +
    '<stop offset="1" style="stop-color:#ffffff;stop-opacity:0"/>' +
    "</linearGradient>" +
    `<radialGradient id="${ids.shadow}" cx="0.5" cy="0.5" r="0.5">` +
    '<stop offset="0" style="stop-color:var(--pet-ground-shadow)"/>' +
    '<stop offset="1" style="stop-color:var(--pet-ground-shadow);stop-opacity:0"/>' +
    "</radialGradient>" +
    "</defs>"
  );
}

export const SHADOW = { cx: 80, cy: 147, rx: 38, ry: 7 } as const;

export function shadowLayer(ids: FigureGradientIds): string {
  const { cx, cy, rx, ry } = SHADOW;
  return `<ellipse id="pet-shadow" cx="${cx}" cy="${cy}" rx="${rx}" ry="${ry}" ${pivotAttribute(cx, cy)} style="fill:url(#${ids.shadow})"/>`;
}

// A tapering hook that leaves the right flank and curls back on itself.
export const TAIL_PATH =
  "M122 118 C128 120 136 118.5 139 112.5 C141.5 107 138.5 101.5 132.5 101.5 C128.5 101.5 126 104.5 127.5 107.5 C128.5 110 131.5 110 132 108 C132.5 106 134.5 106.5 134.5 109.5 C134.5 113.5 129.5 115.5 122 113 Z";
export const tailLayer = layerGroup(
  "pet-tail",
  122,
  115,
  `<path d="${TAIL_PATH}" ${bodyPaint(3.5)}/>`,
);

/** A foot's half-oval whose flat top starts at x = `left`. */
export function footPath(left: number): string {
  const right = left + 20;
  return `M${left} 136 C${left} 142.5 ${left + 4.5} 146 ${left + 10} 146 C${left + 15.5} 146 ${right} 142.5 ${right} 136 Z`;
}

// The feet turn about points mirrored about x = 80, each a little inside its centre.
function foot(id: string, left: number, pivotX: number): string {
  return layerGroup(id, pivotX, 136, `<path d="${footPath(left)}" ${bodyPaint(3.2)}/>`);
}

export const feetLayers = foot("pet-left-foot", 54, 63) + foot("pet-right-foot", 86, 97);

export const BODY_PATH =
  "M80 44 C104 44 126 63 126 92 C126 121 106 140 80 140 C54 140 34 121 34 92 C34 63 56 44 80 44 Z";
export const BELLY = { cx: 80, cy: 108, rx: 28, ry: 24 } as const;

export function bodyLayer(ids: FigureGradientIds): string {
  return layerGroup(
    "pet-body",
    80,
    105,
    `<path d="${BODY_PATH}" ${bodyPaint(3.8)}/>` +
      `<path d="M64 55.5 Q80 39 96 55.5 Q80 61 64 55.5 Z" style="fill:url(#${ids.headHighlight})"/>` +
      layerGroup(
        "pet-belly",
        80,
        108,
        `<ellipse cx="${BELLY.cx}" cy="${BELLY.cy}" rx="${BELLY.rx}" ry="${BELLY.ry}" ${fillPaint("var(--pet-belly)")}/>`,
      ),
  );
}

/** Draws a left-side shape on the right side, mirrored about x = 80. */
function mirrored(content: string): string {
  return `<g transform="matrix(-1 0 0 1 160 0)">${content}</g>`;
}

// A floppy ear hanging from the top of the head, with a fold near its tip
// (drawn on the left; the right ear is its mirror image).
export const EAR_PATH =
  "M56 52.5 C51 47.5 40 48.5 35 57.5 C30.5 66 30.5 80 36.5 85.5 C42 90.5 50 86.5 51.5 77.5 C53 69 59.5 59 56 52.5 Z";

function ear(id: string, pivotX: number, mirror: boolean): string {
  const shape =
    `<path d="${EAR_PATH}" ${bodyPaint(3.6)}/>` +
    `<path d="M40 73 Q46 77.5 51 77" ${linePaint("var(--pet-outline)", 2.6)}/>`;
  return layerGroup(id, pivotX, 54, mirror ? mirrored(shape) : shape);
}

export const earLayers = ear("pet-left-ear", 54, false) + ear("pet-right-ear", 106, true);

// A stubby arm hanging from the shoulder, its paw turned towards the belly
// (drawn on the left; the right arm is its mirror image).
export const ARM_PATH =
  "M39.5 89 C35 93 34.5 102 37.5 107 C40.5 112 48.5 112.5 51.5 107.5 C54 103 50 96 46.5 91 C44.5 88 41.5 87.5 39.5 89 Z";

function arm(id: string, pivotX: number, mirror: boolean): string {
  const shape =
    `<path d="${ARM_PATH}" ${bodyPaint(3.4)}/>` +
    `<path d="M41 107.5 Q44.5 110 48.5 107.5" ${linePaint("var(--pet-outline)", 1.8)}/>`;
  return layerGroup(id, pivotX, 92, mirror ? mirrored(shape) : shape);
}

export const armLayers = arm("pet-left-arm", 42, false) + arm("pet-right-arm", 118, true);
