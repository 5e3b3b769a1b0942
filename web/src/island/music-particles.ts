// The dots that rise from the island while music plays, drawn on a canvas of their own.
import type { FrameSource } from "../app/frame-source";
import { Feature } from "../lifecycle/feature";
import { DotSprites } from "./dot-sprites";
import type { DotSpot, HostSpots } from "./host-spots";
import { artworkUrl } from "./views/music-state";
import {
  blankParticle,
  DEFAULT_PALETTE,
  paletteFromPixels,
  spawnParticle,
  stepParticle,
  type Field,
  type Particle,
  type Rgb,
} from "./particle-field";

export type { Rgb } from "./particle-field";

const CANVAS_WIDTH = 640;
const CANVAS_HEIGHT = 280;
const SEEDED_COUNT = 32;
const MAX_COUNT = 35;
const BIRTH_CHANCE = 0.35;
const SAMPLE_SIZE = 24;
/** Shorter artwork texts are no image: the palette goes back to its defaults. */
const MIN_ARTWORK_LENGTH = 50;
/** The dots move one step per display refresh (60 Hz), however often they are drawn. */
const STEP_MS = 1000 / 60;
/** A late frame catches up at most this many steps. */
const MAX_STEPS = 4;
/** The canvas fades in and out over this long (its style's opacity transition). */
const FADE_MS = 800;

/**
 * Where the host paints the dots in the page's place (see host-spots.ts):
 * its spots, and where the canvas's top left corner lies on the page.
 */
export interface HostDots {
  spots: HostSpots;
  origin: () => { x: number; y: number };
}

/**
 * Glowing dots falling slowly around the pill while music plays, tinted from
 * the track's artwork. Its frame loop runs from `setPlaying(true)` until the
 * last dot has faded after playback stops, and not while the island is hidden.
 */
export class MusicParticles extends Feature {
  readonly canvas: HTMLCanvasElement;
  private ctx: CanvasRenderingContext2D | null | undefined;
  /** Live dots first (`count` of them); the rest are dead ones kept for reuse. */
  private readonly pool: Particle[] = [];
  private count = 0;
  private isPlaying = false;
  private hidden = false;
  private framePending = false;
  /** Time stamp of the last step, ms; null before the loop's first. */
  private steppedAt: number | null = null;
  private readonly sprites: DotSprites;
  /**
   * The box the last picture drew in, canvas px: the next one clears only
   * that, so a repaint covers where the dots are rather than the whole canvas.
   */
  private readonly drawnBox = { left: 0, top: 0, right: CANVAS_WIDTH, bottom: CANVAS_HEIGHT };
  private primaryRgb: Rgb = { ...DEFAULT_PALETTE.primary };
  private readonly field: Field = {
    canvasWidth: CANVAS_WIDTH,
    canvasHeight: CANVAS_HEIGHT,
    islandWidth: 200,
    islandHeight: 44,
    colors: DEFAULT_PALETTE.colors,
  };
  /** Counts artwork loads, so that a slow one never overrides a newer track. */
  private artworkGeneration = 0;
  /** The canvas's opacity as the host paints the dots: 0 to 1, towards `fadeTarget`. */
  private fade = 0;
  private fadeTarget = 0;
  private readonly hostDots: DotSpot[] = [];

  constructor(
    private readonly doc: Document,
    private readonly frames: FrameSource,
    private readonly random: () => number = Math.random,
    private readonly host: HostDots | null = null,
  ) {
    super();
    this.sprites = new DotSprites(doc);
    // Ends the loop for good: every dot goes and no frame is requested again.
    this.own(() => {
      this.isPlaying = false;
      this.hidden = true;
      this.count = 0;
      this.artworkGeneration += 1;
    });
    this.canvas = doc.createElement("canvas");
    this.canvas.className = "island-music-particles-canvas";
    this.canvas.width = CANVAS_WIDTH;
    this.canvas.height = CANVAS_HEIGHT;
    Object.assign(this.canvas.style, {
      position: "absolute",
      top: "0",
      left: "50%",
      transform: "translateX(-50%)",
      pointerEvents: "none",
      zIndex: "1",
      opacity: "0",
      transition: "opacity 0.8s ease",
    });
  }

  setIslandBounds(width: number, height: number): void {
    this.field.islandWidth = width;
    this.field.islandHeight = height;
  }

  setPlaying(playing: boolean): void {
    const loopRan = this.isLooping();
    this.isPlaying = playing;
    this.canvas.style.opacity = playing ? "1" : "0";
    this.fadeTarget = playing ? 1 : 0;
    if (!playing || loopRan) return;
    while (this.count < SEEDED_COUNT) this.spawn(true);
    this.requestFrame();
  }

  /** While hidden no frame is drawn; the dots wait where they are. */
  setHidden(hidden: boolean): void {
    this.hidden = hidden;
    if (hidden) this.host?.spots.setDots([]);
    if (!hidden && (this.isPlaying || this.count > 0)) this.requestFrame();
  }

  /** Live dots. */
  particleCount(): number {
    return this.count;
  }

  /** Whether the loop runs: playing, or dots still fading (paused while hidden). */
  isLooping(): boolean {
    return this.isPlaying || this.count > 0;
  }

  updateAlbumArt(artwork: string | null | undefined): void {
    const generation = ++this.artworkGeneration;
    if (!artwork || artwork.length < MIN_ARTWORK_LENGTH) {
      this.applyPalette(DEFAULT_PALETTE.primary, DEFAULT_PALETTE.colors);
      return;
    }
    const url = artworkUrl(artwork);
    if (url === null) return;
    const image = new (this.doc.defaultView?.Image ?? Image)();
    image.crossOrigin = "anonymous";
    image.onload = () => {
      if (generation !== this.artworkGeneration) return;
      try {
        const sample = this.doc.createElement("canvas");
        sample.width = SAMPLE_SIZE;
        sample.height = SAMPLE_SIZE;
        const ctx = sample.getContext("2d");
        if (!ctx) return;
        ctx.drawImage(image, 0, 0, SAMPLE_SIZE, SAMPLE_SIZE);
        const palette = paletteFromPixels(ctx.getImageData(0, 0, SAMPLE_SIZE, SAMPLE_SIZE).data);
        if (palette) this.applyPalette(palette.primary, palette.colors);
      } catch {
        // An image that cannot be read keeps the palette it found.
      }
    };
    image.src = url;
  }

  getPrimaryRgb(): Rgb {
    return { ...this.primaryRgb };
  }

  getColors(): readonly string[] {
    return this.field.colors;
  }

  private applyPalette(primary: Rgb, colors: readonly string[]): void {
    this.primaryRgb = { ...primary };
    this.field.colors = colors;
  }

  private spawn(seeded: boolean): void {
    if (this.pool.length === this.count) this.pool.push(blankParticle());
    spawnParticle(this.pool[this.count], this.field, this.random, seeded);
    this.count += 1;
  }

  private requestFrame(): void {
    if (this.framePending || this.hidden) return;
    this.framePending = true;
    this.frames.requestFrame(this.frame);
  }

  private readonly frame = (timeMs: number): void => {
    this.framePending = false;
    if (this.hidden) {
      this.steppedAt = null;
      return;
    }
    const ctx = this.host ? null : this.context();
    if (!this.isPlaying && this.count === 0) {
      ctx?.clearRect(0, 0, CANVAS_WIDTH, CANVAS_HEIGHT);
      Object.assign(this.drawnBox, { left: 0, top: 0, right: 0, bottom: 0 });
      this.host?.spots.setDots([]);
      this.fade = 0;
      this.steppedAt = null;
      return;
    }
    // Frames may come at a lower pace than the refresh: the dots keep their speed.
    const steps =
      this.steppedAt === null
        ? 1
        : Math.min(MAX_STEPS, Math.max(1, Math.round((timeMs - this.steppedAt) / STEP_MS)));
    const elapsed = this.steppedAt === null ? 0 : timeMs - this.steppedAt;
    this.steppedAt = timeMs;
    const towards = Math.sign(this.fadeTarget - this.fade);
    this.fade = Math.min(1, Math.max(0, this.fade + (towards * elapsed) / FADE_MS));
    for (let step = 0; step < steps; step += 1) {
      if (this.isPlaying && this.count < MAX_COUNT && this.random() < BIRTH_CHANCE) {
        this.spawn(false);
      }
    }
    const box = this.drawnBox;
    if (box.right > box.left)
      ctx?.clearRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    box.left = box.top = Infinity;
    box.right = box.bottom = -Infinity;
    const origin = this.host?.origin();
    this.hostDots.length = 0;
    let i = 0;
    while (i < this.count) {
      const p = this.pool[i];
      let alpha = 0;
      for (let step = 0; step < steps && alpha >= 0; step += 1) {
        alpha = stepParticle(p, CANVAS_HEIGHT);
      }
      if (alpha < 0) {
        // The last live dot takes this place; the dead one waits at the end for reuse.
        this.count -= 1;
        this.pool[i] = this.pool[this.count];
        this.pool[this.count] = p;
        continue;
      }
      if (origin) {
        this.hostDots.push({
          x: origin.x + p.x,
          y: origin.y + p.y,
          radius: p.radius,
          color: p.color,
          alpha: alpha * this.fade,
        });
      }
      const sprite = ctx ? this.sprites.get(p.color, p.radius) : null;
      if (ctx && sprite) {
        ctx.globalAlpha = alpha;
        const left = p.x - sprite.centre;
        const top = p.y - sprite.centre;
        ctx.drawImage(sprite.image, left, top);
        const size = sprite.image.width;
        box.left = Math.min(box.left, Math.floor(left));
        box.top = Math.min(box.top, Math.floor(top));
        box.right = Math.max(box.right, Math.ceil(left + size));
        box.bottom = Math.max(box.bottom, Math.ceil(top + size));
      }
      i += 1;
    }
    this.host?.spots.setDots(this.hostDots);
    this.requestFrame();
  };

  private context(): CanvasRenderingContext2D | null {
    if (this.ctx === undefined) this.ctx = this.canvas.getContext("2d");
    return this.ctx;
  }
}
