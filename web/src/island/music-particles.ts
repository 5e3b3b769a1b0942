/** Red, green and blue, 0..255. */
export interface Rgb {
  r: number;
  g: number;
  b: number;
}

const CANVAS_WIDTH = 640;
const CANVAS_HEIGHT = 280;

/**
 * Glowing dots around the pill while music plays. Not built yet: the canvas
 * stays empty and the palette keeps its leading green.
 */
export class MusicParticles {
  readonly canvas: HTMLCanvasElement;
  private primaryRgb: Rgb = { r: 52, g: 211, b: 153 };

  constructor(doc: Document) {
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

  setIslandBounds(_width: number, _height: number): void {}

  setPlaying(_playing: boolean): void {}

  updateAlbumArt(_artwork: string | null | undefined): void {}

  getPrimaryRgb(): Rgb {
    return { ...this.primaryRgb };
  }
}
