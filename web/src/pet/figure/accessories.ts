// The things the pet can wear or hold (headphones, glasses, hats, a crown, a coffee cup),
// as hidden SVG groups that a pose shows by id.
import type { PetAccessory } from "../pose";
import { linePaint } from "./paint";

const HIDDEN = 'display="none"';

function accessory(id: string, content: string, extraClass = ""): string {
  const cls = extraClass ? ` class="${extraClass}"` : "";
  return `<g id="${id}"${cls} ${HIDDEN}>${content}</g>`;
}

function fourPointStar(cx: number, cy: number, r: number): string {
  const i = r * 0.28;
  return (
    `M${cx} ${cy - r} Q${cx + i} ${cy - i} ${cx + r} ${cy} ` +
    `Q${cx + i} ${cy + i} ${cx} ${cy + r} Q${cx - i} ${cy + i} ${cx - r} ${cy} ` +
    `Q${cx - i} ${cy - i} ${cx} ${cy - r} Z`
  );
}

const HEADPHONE = "var(--pet-accessory-headphones, #374151)";
const HEADPHONE_ACCENT = "var(--pet-accessory-headphones-accent, #10B981)";
const cup = (x: number) =>
  `<rect x="${x}" y="54" width="13" height="25" rx="6.5" style="fill:${HEADPHONE};stroke:${HEADPHONE_ACCENT};stroke-width:2.2"/>`;

const headphones = accessory(
  "acc-headphones",
  `<path d="M44 66 C44 28 116 28 116 66" ${linePaint(HEADPHONE, 5)}/>` + cup(34) + cup(113),
);

const glasses = accessory(
  "acc-glasses",
  '<g style="fill:rgba(255,255,255,0.12);stroke:#1e293b;stroke-width:2.2;stroke-linecap:round">' +
    '<circle cx="66" cy="74" r="11"/><circle cx="94" cy="74" r="11"/>' +
    '<path d="M77 72.5 Q80 69.5 83 72.5" style="fill:none"/>' +
    '<path d="M55.2 71.5 L44 68.5" style="fill:none"/><path d="M104.8 71.5 L116 68.5" style="fill:none"/>' +
    "</g>" +
    `<path d="M59 70 Q60.5 66.5 64 65.5 M87 70 Q88.5 66.5 92 65.5" ${linePaint("#ffffff", 1.8)} opacity="0.6"/>`,
);

// The crown rises to y 30.5, higher than the other caps, so that the pompom
// (radius 8 at y 22) sits on it; a lower crown leaves the pompom floating.
const winterHat = accessory(
  "acc-winter-hat",
  '<path d="M48 52 C48 36 62 30.5 80 30.5 C98 30.5 112 36 112 52 Z" style="fill:#ef4444;stroke:#dc2626;stroke-width:2;stroke-linejoin:round"/>' +
    `<path d="M62 35 Q60 42 60 49 M71 32.5 Q70 40 70 49 M80 32 V49 M89 32.5 Q90 40 90 49 M98 35 Q100 42 100 49" ${linePaint("#dc2626", 1.6)}/>` +
    '<rect x="46" y="47" width="68" height="11" rx="5.5" style="fill:#f8fafc;stroke:#e2e8f0;stroke-width:1.6"/>' +
    '<circle cx="80" cy="22" r="8" style="fill:#f8fafc;stroke:#e2e8f0;stroke-width:1.6"/>',
);

const detectiveHat = accessory(
  "acc-detective-hat",
  '<path d="M50 52 C50 38 63 32 80 32 C97 32 110 38 110 52 Z" style="fill:#78350f;stroke:#451a03;stroke-width:2;stroke-linejoin:round"/>' +
    '<path d="M70 33.5 Q80 22 90 33.5 Z" style="fill:#78350f;stroke:#451a03;stroke-width:1.8;stroke-linejoin:round"/>' +
    `<path d="M80 26 V49 M65 36 Q61 43 60 50 M95 36 Q99 43 100 50" ${linePaint("#b45309", 1.4)} stroke-dasharray="2.2 2.2"/>` +
    '<path d="M43 51 Q80 58 117 51 L115 57.5 Q80 65 45 57.5 Z" style="fill:#92400e;stroke:#451a03;stroke-width:1.8;stroke-linejoin:round"/>' +
    `<path d="M55 42 Q51 47 53.5 52 M105 42 Q109 47 106.5 52" ${linePaint("#fbbf24", 1.8)}/>` +
    '<circle cx="80" cy="22" r="3" style="fill:#f59e0b;stroke:#451a03;stroke-width:1"/>',
);

const wizardHat = accessory(
  "acc-wizard-hat",
  '<ellipse cx="80" cy="49" rx="38" ry="7" style="fill:#312e81;stroke:#4338ca;stroke-width:2"/>' +
    '<path d="M56 48 C60 34 58 20 62 4 C70 14 84 24 104 48 Q80 54 56 48 Z" style="fill:#3730a3;stroke:#4338ca;stroke-width:2;stroke-linejoin:round"/>' +
    '<path d="M57.5 42 Q80 47 102 42 L104 47.5 Q80 53 56 47.5 Z" style="fill:#f59e0b"/>' +
    '<rect x="76" y="41" width="8" height="6.5" rx="1.2" style="fill:#fbbf24;stroke:#b45309;stroke-width:1"/>' +
    `<path d="${fourPointStar(69, 26, 3.5)} ${fourPointStar(83, 34, 3)} ${fourPointStar(65, 14, 2.5)}" style="fill:#fde047"/>`,
);

const goldenCrown = accessory(
  "acc-golden-crown",
  '<path d="M54 44 L50 28 L62 35 L80 20 L98 35 L110 28 L106 44 Z" style="fill:#fbbf24;stroke:#d97706;stroke-width:2;stroke-linejoin:round"/>' +
    '<rect x="54" y="43" width="52" height="6" rx="1.5" style="fill:#f59e0b;stroke:#b45309;stroke-width:1.6"/>' +
    '<circle cx="80" cy="20" r="3" style="fill:#ef4444"/>' +
    '<circle cx="50" cy="28" r="2.6" style="fill:#3b82f6"/>' +
    '<circle cx="110" cy="28" r="2.6" style="fill:#22c55e"/>' +
    '<circle cx="62" cy="35" r="2.2" style="fill:#a855f7"/><circle cx="98" cy="35" r="2.2" style="fill:#a855f7"/>' +
    '<path d="M80 41.5 L82.5 44.5 L80 47.5 L77.5 44.5 Z" style="fill:#ef4444"/>',
);

const lens = (left: number) =>
  `<path d="M${left} 68.5 Q${left} 67 ${left + 2} 67 L${left + 21} 67 Q${left + 23} 67 ${left + 23} 68.5 ` +
  `L${left + 22} 75 Q${left + 20} 83 ${left + 11.5} 83 Q${left + 3} 83 ${left + 1} 75 Z"/>`;

const sunglasses = accessory(
  "acc-sunglasses",
  `<path d="M76 70 Q80 68 84 70 M53 69.5 L43 67.5 M107 69.5 L117 67.5" ${linePaint("#020617", 2.2)}/>` +
    `<g style="fill:#0f172a;stroke:#020617;stroke-width:1.6;stroke-linejoin:round">${lens(53)}${lens(84)}</g>` +
    `<path d="M57 72 L61 69 M88 72 L92 69" ${linePaint("#ffffff", 1.8)} opacity="0.65"/>`,
);

const coffeeCup = accessory(
  "acc-coffee-cup",
  `<path d="M114 88 Q111 85 114 83 Q117 81 114 79 M121 88 Q118 85 121 83 Q124 81 121 79" ${linePaint("#cbd5e1", 1.8)}/>` +
    '<path d="M108 93 L128 93 L125 117 Q118 119 111 117 Z" style="fill:#ffffff;stroke:#cbd5e1;stroke-width:1.6;stroke-linejoin:round"/>' +
    '<path d="M108.8 99 L127.2 99 L126.2 107 L109.8 107 Z" style="fill:#34d399"/>' +
    `<path d="M107 93 H129" ${linePaint("#cbd5e1", 2.4)}/>`,
);

interface LaptopLook {
  id: string;
  base: string;
  lid: string;
  edge: string;
  innerEdge: string;
  glow: string;
  emblem: string;
}

function laptop(look: LaptopLook): string {
  return accessory(
    look.id,
    `<ellipse cx="80" cy="142" rx="42" ry="5" style="fill:${look.glow}"/>` +
      `<path d="M46 131 L114 131 L120 143 L40 143 Z" style="fill:${look.base};stroke:${look.edge};stroke-width:1.5;stroke-linejoin:round"/>` +
      `<rect x="50" y="132.5" width="60" height="5" rx="1.5" style="fill:${look.innerEdge};opacity:0.55"/>` +
      `<rect x="71" y="139" width="18" height="2.6" rx="1.2" style="fill:${look.innerEdge};opacity:0.7"/>` +
      `<rect x="52" y="101" width="56" height="31" rx="4" style="fill:${look.lid};stroke:${look.edge};stroke-width:1.5"/>` +
      `<path d="M56 102.5 H104" ${linePaint("rgba(255,255,255,0.35)", 1)}/>` +
      '<circle cx="80" cy="116.5" r="10" style="fill:#ffffff;opacity:0.08"/>' +
      '<circle cx="80" cy="116.5" r="7" style="fill:#ffffff;opacity:0.1"/>' +
      look.emblem,
  );
}

const windowsLaptop = laptop({
  id: "acc-laptop-windows",
  base: "#1e293b",
  lid: "#0f172a",
  edge: "#475569",
  innerEdge: "#475569",
  glow: "rgba(0,164,239,0.3)",
  emblem:
    '<rect x="73.5" y="110.5" width="5.2" height="5.2" rx="0.9" style="fill:#f25022"/>' +
    '<rect x="79.8" y="110.5" width="5.2" height="5.2" rx="0.9" style="fill:#7fba00"/>' +
    '<rect x="73.5" y="116.8" width="5.2" height="5.2" rx="0.9" style="fill:#00a4ef"/>' +
    '<rect x="79.8" y="116.8" width="5.2" height="5.2" rx="0.9" style="fill:#ffb900"/>',
});

// The dark laptop with nothing on its lid but the soft glow.
const linuxLaptop = laptop({
  id: "acc-laptop-linux",
  base: "#1e293b",
  lid: "#0f172a",
  edge: "#475569",
  innerEdge: "#475569",
  glow: "rgba(148,163,184,0.3)",
  emblem: "",
});

// A plain round fruit with a leaf.
const macLaptop = laptop({
  id: "acc-laptop-macos",
  base: "#64748b",
  lid: "#94a3b8",
  edge: "#64748b",
  innerEdge: "#475569",
  glow: "rgba(255,255,255,0.3)",
  emblem:
    '<g transform="translate(80 116.5) scale(0.75) translate(-80 -116.5)" style="fill:#ffffff">' +
    '<path d="M80 109 C76 106.5 70 108 70 114.5 C70 120.5 74 125.5 77 125.5 C78.4 125.5 79 124.7 80 124.7 C81 124.7 81.6 125.5 83 125.5 C86 125.5 90 120.5 90 114.5 C90 108 84 106.5 80 109 Z"/>' +
    '<path d="M80.5 107.5 C80.5 104.5 82.5 102.2 86 101.8 C86 104.8 84 107 80.5 107.5 Z"/>' +
    "</g>",
});

const OVERLAY_TEXT = 'font-family="\'Inter\', sans-serif" style="fill:#7ed4bd"';

const sleepZ = accessory(
  "acc-sleep-z",
  `<text x="108" y="38" font-size="14" font-weight="800" ${OVERLAY_TEXT}>Z</text>` +
    `<text x="124" y="24" font-size="19" font-weight="800" ${OVERLAY_TEXT}>Z</text>`,
  "acc-float",
);

const thinkDots = accessory(
  "acc-think-dots",
  '<g style="fill:#7ed4bd"><circle cx="70" cy="28" r="3.2"/><circle cx="80" cy="26" r="3.2"/><circle cx="90" cy="28" r="3.2"/></g>',
  "acc-float",
);

const question = accessory(
  "acc-question",
  `<text x="110" y="38" font-size="20" font-weight="900" ${OVERLAY_TEXT}>?</text>`,
  "acc-float",
);

const musicNotes = accessory(
  "acc-music-notes",
  `<text x="32" y="44" font-size="16" font-weight="700" ${OVERLAY_TEXT}>\u266A</text>` +
    `<text x="116" y="36" font-size="18" font-weight="700" ${OVERLAY_TEXT}>\u266B</text>`,
  "acc-float",
);

const sparkles = accessory(
  "acc-sparkles",
  `<path d="${fourPointStar(40, 36, 4)} ${fourPointStar(124, 40, 4)}" style="fill:#ffd166"/>`,
  "acc-float",
);

/** Element id of each accessory and overlay, in drawing order. */
export const ACCESSORY_IDS: ReadonlyArray<readonly [Exclude<PetAccessory, "none">, string]> = [
  ["headphones", "acc-headphones"],
  ["glasses", "acc-glasses"],
  ["winter_hat", "acc-winter-hat"],
  ["coffee_cup", "acc-coffee-cup"],
  ["detective_hat", "acc-detective-hat"],
  ["wizard_hat", "acc-wizard-hat"],
  ["golden_crown", "acc-golden-crown"],
  ["sunglasses", "acc-sunglasses"],
  ["laptop_windows", "acc-laptop-windows"],
  ["laptop_macos", "acc-laptop-macos"],
  ["laptop_linux", "acc-laptop-linux"],
  ["sleep-z", "acc-sleep-z"],
  ["think-dots", "acc-think-dots"],
  ["question", "acc-question"],
  ["music-notes", "acc-music-notes"],
  ["sparkles", "acc-sparkles"],
];

export const accessoryLayers =
  headphones +
  glasses +
  winterHat +
  coffeeCup +
  detectiveHat +
  wizardHat +
  goldenCrown +
  sunglasses +
  windowsLaptop +
  macLaptop +
  linuxLaptop +
  sleepZ +
  thinkDots +
  question +
  musicNotes +
  sparkles;
