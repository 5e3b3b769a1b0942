// The skin presets and the colour properties a skin writes.
/** The colour keys of a skin with the custom property each one writes, in the order they are applied. */
export const SKIN_COLOR_PROPERTIES = [
  ["petBody", "--pet-body"],
  ["petBodyShadow", "--pet-body-shadow"],
  ["petBelly", "--pet-belly"],
  ["petBellyShadow", "--pet-belly-shadow"],
  ["petOutline", "--pet-outline"],
  ["petEye", "--pet-eye"],
  ["petEyeHighlight", "--pet-eye-highlight"],
  ["petBlush", "--pet-blush"],
  ["petNose", "--pet-nose"],
  ["petMouth", "--pet-mouth"],
  ["petTongue", "--pet-tongue"],
  ["petEarInner", "--pet-ear-inner"],
  ["petGroundShadow", "--pet-ground-shadow"],
  ["accessoryHeadphones", "--pet-accessory-headphones"],
  ["accessoryAccent", "--pet-accessory-headphones-accent"],
] as const;

export type SkinColorKey = (typeof SKIN_COLOR_PROPERTIES)[number][0];

export type SkinColors = Partial<Record<SkinColorKey, string>>;

export interface SpritesheetState {
  x: number;
  y: number;
  frames: number;
}

export interface SkinSpritesheet {
  frameWidth: number;
  frameHeight: number;
  states: Record<string, SpritesheetState>;
}

export interface PetSkin {
  id: string;
  name: string;
  author: string;
  version: string;
  type: "svg" | "spritesheet";
  /** The picker's two-tone dot. */
  swatch?: [string, string];
  colors: SkinColors;
  spritesheet?: SkinSpritesheet;
}

export const SKIN_AUTHOR = "Pelko Team";

function preset(
  id: string,
  name: string,
  swatch: [string, string],
  values: readonly string[],
): PetSkin {
  const colors: SkinColors = {};
  SKIN_COLOR_PROPERTIES.forEach(([key], i) => (colors[key] = values[i]));
  return { id, name, author: SKIN_AUTHOR, version: "1.0.0", type: "svg", swatch, colors };
}

// Colour values are listed in the order of SKIN_COLOR_PROPERTIES.
export const SkinPresets: readonly PetSkin[] = [
  preset(
    "default-pelko",
    "Classic Mint",
    ["#A8E8D5", "#10B981"],
    [
      "#A8E8D5",
      "#8FE0C8",
      "#FFF2DD",
      "#FBE6CA",
      "#2D3E36",
      "#23342D",
      "#FFFFFF",
      "#FFAAA6",
      "#23342D",
      "#2D3E36",
      "#FF758F",
      "#92DFC9",
      "rgba(45, 62, 54, 0.16)",
      "#374151",
      "#10B981",
    ],
  ),
  preset(
    "sakura-pink",
    "Sakura Pink",
    ["#FBCFE8", "#EC4899"],
    [
      "#FBCFE8",
      "#F9A8D4",
      "#FFF5F7",
      "#FCE7F3",
      "#4A2036",
      "#3B172A",
      "#FFFFFF",
      "#FB7185",
      "#4A2036",
      "#4A2036",
      "#F43F5E",
      "#F472B6",
      "rgba(74, 32, 54, 0.18)",
      "#4A2036",
      "#EC4899",
    ],
  ),
  preset(
    "midnight-obsidian",
    "Midnight",
    ["#334155", "#38BDF8"],
    [
      "#334155",
      "#1E293B",
      "#CBD5E1",
      "#94A3B8",
      "#0F172A",
      "#F8FAFC",
      "#38BDF8",
      "#818CF8",
      "#E2E8F0",
      "#E2E8F0",
      "#F472B6",
      "#475569",
      "rgba(15, 23, 42, 0.34)",
      "#0F172A",
      "#38BDF8",
    ],
  ),
  preset(
    "cyber-neon",
    "Cyber Neon",
    ["#22D3EE", "#A855F7"],
    [
      "#22D3EE",
      "#06B6D4",
      "#ECFEFF",
      "#CFFAFE",
      "#0F172A",
      "#1E1B4B",
      "#FFFFFF",
      "#E879F9",
      "#1E1B4B",
      "#1E1B4B",
      "#F43F5E",
      "#67E8F9",
      "rgba(6, 182, 212, 0.24)",
      "#1E1B4B",
      "#A855F7",
    ],
  ),
  preset(
    "golden-sunset",
    "Sunset Gold",
    ["#FCD34D", "#F97316"],
    [
      "#FCD34D",
      "#F59E0B",
      "#FFFBEB",
      "#FEF3C7",
      "#451A03",
      "#451A03",
      "#FFFFFF",
      "#FB7185",
      "#451A03",
      "#451A03",
      "#F43F5E",
      "#FBBF24",
      "rgba(120, 53, 15, 0.18)",
      "#451A03",
      "#F97316",
    ],
  ),
  preset(
    "matcha-cream",
    "Matcha",
    ["#BEF264", "#65A30D"],
    [
      "#BEF264",
      "#A3E635",
      "#FEFCE8",
      "#FEF9C3",
      "#263612",
      "#1A2E05",
      "#FFFFFF",
      "#FCA5A5",
      "#1A2E05",
      "#263612",
      "#FB7185",
      "#A3E635",
      "rgba(38, 54, 18, 0.18)",
      "#365314",
      "#84CC16",
    ],
  ),
];
