// The music particles' arithmetic, apart from the canvas: the palette taken
// from the artwork, the birth of a particle and one step of its life.

/** Red, green and blue, 0..255. */
export interface Rgb {
  r: number;
  g: number;
  b: number;
}

export interface Palette {
  primary: Rgb;
  /** CSS colours, the leading one first. */
  colors: string[];
}

export const DEFAULT_PALETTE: Readonly<Palette> = Object.freeze({
  primary: Object.freeze({ r: 52, g: 211, b: 153 }),
  colors: Object.freeze([
    "rgba(52, 211, 153, 0.45)",
    "rgba(56, 189, 248, 0.45)",
    "rgba(167, 139, 250, 0.45)",
  ]) as string[],
});

const rgba = ({ r, g, b }: Rgb, alpha: number) => `rgba(${r}, ${g}, ${b}, ${alpha})`;

/**
 * The palette of an image's RGBA pixels, most saturated first, or null when
 * every pixel is near black or near white (the caller keeps its palette).
 */
export function paletteFromPixels(data: ArrayLike<number>): Palette | null {
  const ranked: { rgb: Rgb; saturation: number }[] = [];
  for (let i = 0; i + 3 < data.length; i += 4) {
    const r = data[i];
    const g = data[i + 1];
    const b = data[i + 2];
    const sum = r + g + b;
    if (sum < 60 || sum > 720) continue;
    const max = Math.max(r, g, b);
    const min = Math.min(r, g, b);
    ranked.push({ rgb: { r, g, b }, saturation: max === 0 ? 0 : (max - min) / max });
  }
  if (ranked.length === 0) return null;
  ranked.sort((a, b) => b.saturation - a.saturation);
  const pick = (share: number) => ranked[Math.floor(ranked.length * share)].rgb;
  const primary = ranked[0].rgb;
  return {
    primary,
    colors: [rgba(primary, 0.55), rgba(pick(0.35), 0.48), rgba(pick(0.7), 0.42)],
  };
}

/** One dot; positions in canvas px, speeds in px per frame, ages in frames. */
export interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
  radius: number;
  color: string;
  baseAlpha: number;
  life: number;
  maxLife: number;
  phase: number;
}

export interface Field {
  canvasWidth: number;
  canvasHeight: number;
  islandWidth: number;
  islandHeight: number;
  colors: readonly string[];
}

/** The pill's centre is taken this far below the canvas top. */
const PILL_CENTRE_Y = 30;

/**
 * Gives `p` a new life: born on a ring around the pill, or, when seeded,
 * anywhere inside it and part-way through its life.
 */
export function spawnParticle(
  p: Particle,
  field: Field,
  random: () => number,
  seeded: boolean,
): Particle {
  const rx = Math.max(80, field.islandWidth / 2);
  const ry = Math.max(20, field.islandHeight / 2);
  const angle = random() * Math.PI * 2;
  const n = rx + (random() - 0.5) * 36;
  const o = ry + (random() - 0.5) * 20;
  p.x = field.canvasWidth / 2 + Math.cos(angle) * (seeded ? n * random() : n);
  p.y = PILL_CENTRE_Y + Math.sin(angle) * (seeded ? o * random() : o);
  p.color = field.colors[Math.floor(random() * field.colors.length)] ?? field.colors[0];
  p.vx = (random() - 0.5) * 0.45;
  p.vy = random() * 0.3 + 0.1;
  p.radius = 1.4 + random() * 2.2;
  p.baseAlpha = 0.25 + random() * 0.35;
  p.life = seeded ? Math.floor(random() * 120) : 0;
  p.maxLife = 160 + Math.floor(random() * 140);
  p.phase = random() * Math.PI * 2;
  return p;
}

export function blankParticle(): Particle {
  return {
    x: 0,
    y: 0,
    vx: 0,
    vy: 0,
    radius: 0,
    color: "",
    baseAlpha: 0,
    life: 0,
    maxLife: 1,
    phase: 0,
  };
}

/**
 * Ages `p` by one frame and moves it; answers its alpha, 0..1, or -1 when it
 * has died (past its life or below the canvas).
 */
export function stepParticle(p: Particle, canvasHeight: number): number {
  p.life += 1;
  p.phase += 0.03;
  p.x += p.vx + Math.sin(p.phase) * 0.25;
  p.y += p.vy;
  const s = p.life / p.maxLife;
  if (s >= 1 || p.y >= canvasHeight + 10) return -1;
  let alpha = p.baseAlpha;
  if (s < 0.2) alpha = (p.baseAlpha * s) / 0.2;
  else if (s > 0.65) alpha = p.baseAlpha * (1 - (s - 0.65) / 0.35);
  return Math.min(1, Math.max(0, alpha));
}
