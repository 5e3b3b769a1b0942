// What the page tells the host about its painting, and how the host draws it.
import type { PelkoHost } from "./host";

/**
 * How the host draws the page. "software": the host's view paints each update
 * over its old pixels, so what the page takes away stays until the host
 * repaints the view whole, and translucent things drawn again and again add
 * up; the page then says when things move and end, and hands its translucent
 * animations to a layer the host paints itself. "composited": drawn as a
 * browser does (also a plain browser, where there is no host).
 */
export type RenderingPath = "composited" | "software";

/** A frame of soft spots for the host's layer (see `SpotFrame` in the host). */
export interface SpotFrameMessage {
  /** Fall-offs from centre to edge, as pairs of offset and alpha. */
  brushes: number[][];
  /** Nine numbers a spot: x, y, rx, ry, r, g, b, alpha, brush index. */
  items: number[];
}

/**
 * Where the page draws anything at all (five numbers a box: x, y, width,
 * height, radius; with them, convex outlines placed, seven numbers each: the
 * name of a form told before or with them, then the map a, b, c, d, e, f,
 * and the forms told with them: each its name, its count of corners, then x
 * and y of each in its own units) and the spots of the layer beneath it,
 * either or both.
 */
export interface ShapesMessage {
  shapes?: number[];
  forms?: number[];
  placed?: number[];
  beneath?: SpotFrameMessage;
}

/**
 * What the page tells the host: that something moves fast or has ended, the
 * spots of the layer over the page, the shadows beneath it (ten numbers a
 * box: x, y, width, height, corner radius, blur, r, g, b, alpha) with the
 * boxes the host shows at an opacity of their own (six numbers a box: x, y,
 * width, height, corner radius, alpha), or its shapes and the spots beneath
 * it.
 */
export type PaintMessage =
  | { moving: boolean }
  | { spots: SpotFrameMessage }
  | { shadows: number[]; faded: number[] }
  | ShapesMessage;

/** The host's painting channel; a no-op where there is none. */
export type PaintChannel = (message: PaintMessage) => void;

export function renderingPath(win: Window): RenderingPath {
  const internals = win.__PELKO_INTERNALS__ as { rendering?: unknown } | null | undefined;
  return internals?.rendering === "software" ? "software" : "composited";
}

export function paintChannel(win: Window): PaintChannel {
  return (message) => {
    const host: PelkoHost | undefined = win.__PELKO__;
    host?.paint?.(message);
  };
}
