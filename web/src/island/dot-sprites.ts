// Pictures of the music particles' glowing dots, drawn once and stamped every frame.

/** The dots' glow, as the canvas shadow blur that draws it. */
export const GLOW_BLUR = 6;
/** The glow fades out within this many px of the dot's edge. */
export const GLOW_REACH = 10;
/** Radii are drawn in steps of this many px; the difference does not show. */
export const RADIUS_STEP = 0.25;
/** Pictures kept; a new palette replaces the old pictures. */
const MAX_SPRITES = 64;

/** A dot's picture and where its centre lies in it. */
export interface DotSprite {
  image: HTMLCanvasElement;
  centre: number;
}

/**
 * Blurring a dot's glow is the costly part of drawing it; each colour and
 * radius is blurred once onto a small picture, which frames then copy at
 * the dot's alpha.
 */
export class DotSprites {
  /** By colour, then by radius in steps; a frame looks them up without building a key. */
  private readonly sprites = new Map<string, (DotSprite | null | undefined)[]>();
  private count = 0;

  constructor(private readonly doc: Document) {}

  /** The picture of a dot of `color` and `radius`, or null where the page cannot draw one. */
  get(color: string, radius: number): DotSprite | null {
    const step = Math.round(radius / RADIUS_STEP);
    let byRadius = this.sprites.get(color);
    let sprite = byRadius?.[step];
    if (sprite === undefined) {
      if (this.count >= MAX_SPRITES) {
        this.sprites.clear();
        this.count = 0;
        byRadius = undefined;
      }
      if (!byRadius) {
        byRadius = [];
        this.sprites.set(color, byRadius);
      }
      sprite = this.draw(color, step * RADIUS_STEP);
      byRadius[step] = sprite;
      this.count += 1;
    }
    return sprite;
  }

  private draw(color: string, radius: number): DotSprite | null {
    const centre = Math.ceil(radius + GLOW_REACH);
    const image = this.doc.createElement("canvas");
    image.width = image.height = centre * 2;
    const ctx = image.getContext("2d");
    if (!ctx) return null;
    ctx.fillStyle = color;
    ctx.shadowColor = color;
    ctx.shadowBlur = GLOW_BLUR;
    ctx.beginPath();
    ctx.arc(centre, centre, radius, 0, Math.PI * 2);
    ctx.fill();
    return { image, centre };
  }
}
