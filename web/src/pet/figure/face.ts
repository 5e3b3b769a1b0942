// The pet's face as SVG: eyes, pupils, cheeks and mouth, in figure units.
import { fillPaint, layerGroup, linePaint } from "./paint";

/** A circle or an ellipse in figure units. */
export interface Oval {
  cx: number;
  cy: number;
  rx: number;
  ry: number;
}

const EYE_Y = 74;
export const EYE_CENTRES_X = [66, 94] as const;
const CHEEKS: readonly Oval[] = [
  { cx: 54, cy: 85, rx: 7, ry: 4.5 },
  { cx: 106, cy: 85, rx: 7, ry: 4.5 },
];
// The alert eye is the widest drawing of an eye: its ring of radius 8.5 and its stroke.
const ALERT_RING = 8.5;
const ALERT_STROKE = 2.5;
// The "o" mouth reaches lowest.
const MOUTH_O: Oval = { cx: 80, cy: 83.5, rx: 3.5, ry: 4.5 };

/** The highlight dots of the pupil of the eye centred at x = `cx`. */
export function pupilDots(cx: number): readonly Oval[] {
  return [
    { cx: cx - 2, cy: 71.5, rx: 2.8, ry: 2.8 },
    { cx: cx + 2, cy: 76, rx: 1.3, ry: 1.3 },
  ];
}

/** Ovals around whatever the face draws, whichever eyes and mouth it shows. */
export const FACE_EXTENT: readonly Oval[] = [
  ...CHEEKS,
  ...EYE_CENTRES_X.map((cx) => {
    const r = ALERT_RING + ALERT_STROKE / 2;
    return { cx, cy: EYE_Y, rx: r, ry: r };
  }),
  MOUTH_O,
];

function oval({ cx, cy, rx, ry }: Oval, paint = ""): string {
  const style = paint ? ` ${paint}` : "";
  return rx === ry
    ? `<circle cx="${cx}" cy="${cy}" r="${rx}"${style}/>`
    : `<ellipse cx="${cx}" cy="${cy}" rx="${rx}" ry="${ry}"${style}/>`;
}

function eyeSet(side: "left" | "right", cx: number): string {
  const cy = EYE_Y;
  return (
    `<g id="eye-${side}-normal">` +
    `<circle cx="${cx}" cy="${cy}" r="7.5" ${fillPaint("var(--pet-eye)")}/>` +
    `<g id="pupil-${side}" ${fillPaint("var(--pet-eye-highlight)")}>` +
    pupilDots(cx)
      .map((dot) => oval(dot))
      .join("") +
    "</g></g>" +
    `<path id="eye-${side}-happy" d="M${cx - 6} 76 L${cx} 70 L${cx + 6} 76" ${linePaint("var(--pet-outline)", 3.2)} display="none"/>` +
    `<path id="eye-${side}-sleep" d="M${cx - 6} 74 Q${cx} 79 ${cx + 6} 74" ${linePaint("var(--pet-outline)", 3)} display="none"/>` +
    `<g id="eye-${side}-alert" display="none">` +
    `<circle cx="${cx}" cy="${cy}" r="${ALERT_RING}" style="fill:#ffffff;stroke:var(--pet-outline);stroke-width:${ALERT_STROKE}"/>` +
    `<circle cx="${cx}" cy="${cy}" r="3" ${fillPaint("var(--pet-eye)")}/>` +
    "</g>"
  );
}

const MOUTHS =
  `<path id="mouth-smile" d="M73.5 81 Q76.75 84.5 80 81.5 Q83.25 84.5 86.5 81" ${linePaint("var(--pet-mouth)", 2.8)}/>` +
  '<g id="mouth-open" display="none">' +
  `<path d="M73.5 80.2 Q80 81.8 86.5 80.2 Q86 86.6 80 86.6 Q74 86.6 73.5 80.2 Z" style="fill:var(--pet-outline);stroke:var(--pet-outline);stroke-width:2.4;stroke-linejoin:round"/>` +
  `<path d="M76 86 Q80 82.6 84 86 Q80 87.2 76 86 Z" ${fillPaint("var(--pet-tongue)")}/>` +
  "</g>" +
  '<g id="mouth-o" display="none">' +
  oval(MOUTH_O, fillPaint("var(--pet-outline)")) +
  `<ellipse cx="80" cy="84.5" rx="2.2" ry="2.5" ${fillPaint("var(--pet-tongue)")}/>` +
  "</g>" +
  `<path id="mouth-sleep" d="M77 82.5 Q80 84.5 83 82.5" ${linePaint("var(--pet-mouth)", 2.4)} display="none"/>` +
  `<path id="mouth-flat" d="M75 82.5 Q79 82.9 83 83" ${linePaint("var(--pet-mouth)", 2.6)} display="none"/>`;

export const headLayer = layerGroup(
  "pet-head",
  80,
  80,
  CHEEKS.map((cheek) => oval(cheek, fillPaint("var(--pet-blush)"))).join("") +
    `<ellipse cx="80" cy="77.5" rx="2.5" ry="1.8" ${fillPaint("var(--pet-nose)")}/>` +
    eyeSet("left", EYE_CENTRES_X[0]) +
    eyeSet("right", EYE_CENTRES_X[1]) +
    MOUTHS,
);
