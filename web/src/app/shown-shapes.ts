// Tells the host where the page draws anything at all, so that it shows nothing of its view elsewhere.
import type { PaintChannel, ShapesMessage } from "../bridge/host-paint";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import { GROUND_BRUSH } from "./ground-shadow";
import { FREE_PET, measurePetParts } from "./pet-part-shapes";

/** The page's layers; what they hold is what the page draws. */
const LAYER_IDS = ["island-viewport", "free-viewport"];
/** How far each thing's drawing reaches beyond its box, px: edges, shadows, filters. */
const REACH: readonly [selector: string, px: number][] = [
  [".pelko-island", 1],
  [".pelko-speech-bubble", 6],
  [".pelko-pet-container", 12],
];
const DEFAULT_REACH = 24;
/** Below this opacity a thing counts as gone (a fade's last frames). */
const SHOWN_OPACITY = 0.02;
const WATCHED_ATTRIBUTES = ["class", "style", "hidden"];

/**
 * On a page drawn without compositing, the host's view keeps old pixels
 * wherever the page turned transparent (see host-paint.ts); it shows the
 * view only inside the shapes this reports. The shapes are the boxes of what
 * the page's layers and the body hold and show (the pill as its rounded box),
 * measured in the page's frames once something may have changed: a class or
 * style of one of them or of the free pet's parts, an animation on one of
 * them, a thing added or taken away, the window resized.
 */
export class ShownShapes extends Feature {
  private elements: Element[] = [];
  private dirty = true;
  private sent = "";
  private sentGround = "";
  /** The ground shadow's spot of the frame being measured. */
  private ground: number[] = [];
  /** The free pet's parts' outlines of the frame being measured. */
  private outlines: number[] = [];
  private readonly markDirty = () => {
    this.dirty = true;
    this.wake();
  };
  private readonly attributes: MutationObserver;
  private readonly children: MutationObserver;

  constructor(
    private readonly win: Window,
    private readonly paint: PaintChannel,
    private readonly wake: () => void,
  ) {
    super();
    const Observer = (win as Window & typeof globalThis).MutationObserver;
    this.attributes = new Observer(this.markDirty);
    this.children = new Observer(() => {
      this.collect();
      this.markDirty();
    });
  }

  override start(): void {
    const doc = this.win.document;
    for (const container of this.containers())
      this.children.observe(container, { childList: true });
    for (const type of ["transitionend", "transitioncancel", "animationend", "animationcancel"]) {
      this.own(listenDom(doc, type, this.markDirty, { capture: true }));
    }
    this.own(listenDom(this.win, "resize", this.markDirty));
    this.own(() => {
      this.attributes.disconnect();
      this.children.disconnect();
    });
    this.collect();
    this.markDirty();
  }

  /**
   * One frame: measures when something may have changed. Answers 0 while an
   * animation runs on one of the things (its shape is measured every frame),
   * else Infinity (see `FrameHandler`).
   */
  frame(): number {
    const animating = this.elements.some(
      (el) => typeof el.getAnimations === "function" && el.getAnimations().length > 0,
    );
    if (!this.dirty && !animating) return Infinity;
    this.dirty = false;
    this.ground = [];
    this.outlines = [];
    const shapes = this.measure();
    // One word a frame: the shapes and the ground shadow travel together, so
    // the host draws again once for both.
    const message: ShapesMessage = {};
    const key = `${shapes.join(",")};${this.outlines.join(",")}`;
    if (key !== this.sent) {
      this.sent = key;
      message.shapes = shapes;
      if (this.outlines.length) message.outlines = this.outlines;
    }
    const groundKey = this.ground.join(",");
    if (groundKey !== this.sentGround) {
      this.sentGround = groundKey;
      const items = this.ground;
      message.beneath = { brushes: items.length ? [[...GROUND_BRUSH]] : [], items };
    }
    if (message.shapes || message.beneath) this.paint(message);
    return animating ? 0 : Infinity;
  }

  private containers(): Element[] {
    const doc = this.win.document;
    const layers = LAYER_IDS.map((id) => doc.getElementById(id)).filter((el) => el !== null);
    return [doc.body, ...layers];
  }

  /** The things whose boxes count: the layers' children and the body's other children. */
  private collect(): void {
    const doc = this.win.document;
    const layers = new Set(LAYER_IDS.map((id) => doc.getElementById(id)));
    const elements: Element[] = [];
    for (const container of this.containers()) {
      for (const el of Array.from(container.children)) {
        if (layers.has(el as HTMLElement) || el.tagName === "SCRIPT") continue;
        elements.push(el);
      }
    }
    this.elements = elements;
    this.attributes.disconnect();
    for (const el of elements) {
      // The free pet's figure moves and switches its parts inside a container that stands still.
      const subtree = el.matches(FREE_PET);
      this.attributes.observe(el, {
        attributes: true,
        attributeFilter: WATCHED_ATTRIBUTES,
        subtree,
      });
    }
    for (const layer of layers) {
      if (layer)
        this.attributes.observe(layer, { attributes: true, attributeFilter: WATCHED_ATTRIBUTES });
    }
    this.attributes.observe(doc.body, { attributes: true, attributeFilter: WATCHED_ATTRIBUTES });
  }

  /** Five numbers a shown thing: x, y, width, height and corner radius, page px. */
  private measure(): number[] {
    const shapes: number[] = [];
    for (const el of this.elements) {
      if (!el.isConnected || this.opacityOf(el) < SHOWN_OPACITY) continue;
      if (el.matches(FREE_PET)) {
        const parts = measurePetParts(this.win, el);
        shapes.push(...parts.shapes);
        this.outlines = parts.outlines;
        this.ground = parts.ground;
        continue;
      }
      const box = el.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) continue;
      const reach = REACH.find(([selector]) => el.matches(selector))?.[1] ?? DEFAULT_REACH;
      const rounded = el.matches(".pelko-island");
      const radius = rounded
        ? Number.parseFloat(this.win.getComputedStyle(el).borderTopLeftRadius) || 0
        : 0;
      shapes.push(
        Math.floor(box.left - reach),
        Math.floor(box.top - reach),
        Math.ceil(box.width + 2 * reach),
        Math.ceil(box.height + 2 * reach),
        rounded ? radius + reach : 0,
      );
    }
    return shapes;
  }

  /** The element's opacity with its ancestors'; 0 when it or one of them shows nothing. */
  private opacityOf(el: Element): number {
    let opacity = 1;
    for (let node: Element | null = el; node && node !== this.win.document.documentElement;) {
      const style = this.win.getComputedStyle(node);
      if (style.display === "none" || (node === el && style.visibility === "hidden")) return 0;
      opacity *= Number.parseFloat(style.opacity);
      node = node.parentElement;
    }
    return opacity;
  }
}
