// The free pet's parts as the host's view clip sees them, kept from frame to frame: a part that
// only moves is placed by hand, and only a part whose drawing changed is measured by the engine.
import { groundShadowSpot } from "./ground-shadow";
import { inverted, ownTransform, sameAffine } from "./transform-attribute";
import { multiplied, type Affine } from "./part-outline";
import {
  containerPlacement,
  isGroundShadow,
  keptCorners,
  measurePart,
  type MeasuredPart,
  type PetPartShapes,
} from "./pet-part-shapes";

/** What is known of one drawn part since the engine last measured it. */
interface PartState {
  measured: MeasuredPart;
  /** Its inline display and its transform attribute when last read. */
  display: string;
  transform: string;
  /** Whether a change of its transform attribute can be placed by hand (see `FreePetParts`). */
  byHand: boolean;
  /** Its inline style or transform attribute was written since it was last read. */
  touched: boolean;
  /**
   * Attributes or inline styles of what it holds were written: its box in its
   * own units says whether its outline changed.
   */
  inner: boolean;
  /** Something else of it, or anything it holds, changed: the engine measures it again. */
  stale: boolean;
}

/** One figure followed: its container, its drawing and what is known of its parts. */
interface Figure {
  container: Element;
  svg: SVGSVGElement;
  observer: MutationObserver;
  parts: Map<Element, PartState>;
  /** The map from the figure's own units to its viewport, as the engine placed a part; null till then. */
  viewport: Affine | null;
  /** The container's size when the parts were measured: the figure scales with it. */
  size: string;
  /** Animations and transitions running on something the figure holds. */
  running: number;
  stop: () => void;
}

const ANIMATION_STARTS = ["animationstart", "transitionrun"];
const ANIMATION_ENDS = ["animationend", "animationcancel", "transitionend", "transitioncancel"];

/**
 * Measures the free pet's parts (see `measurePart`) as the page shows them,
 * working again only what changed. The figure's renderer moves its parts
 * every frame the pet moves by writing their transform attributes, and
 * asking the engine for each part's style, boxes and matrices every frame
 * cost the page more than drawing them. So a part whose drawing stays (no
 * change inside it, nothing but its inline style or transform written) keeps
 * its outline, and a new transform places it by hand: the engine's map for
 * it, once measured, is the figure's viewport after the part's transform,
 * and where the viewports that parts measured so imply disagree,
 * or the transform is not one that can be read by hand, the part is
 * measured by the engine whenever it moves. A part whose insides had their
 * attributes or styles written (a pupil looking about, a breathing belly)
 * keeps its outline while its box in its own units stays. Anything else that
 * changes in or of the figure (shapes added to a part or taken away, the
 * part's own classes, the figure's size, an animation running in it) has the
 * engine measure again.
 */
export class FreePetParts {
  private figure: Figure | null = null;

  constructor(private readonly win: Window) {}

  /** The shapes of the figure in `container`, drawn at `opacity` (its ancestors' included). */
  measure(container: Element, opacity: number): PetPartShapes {
    const result: PetPartShapes = { shapes: [], forms: [], ground: [] };
    const figure = this.follow(container);
    if (!figure) return result;
    this.noted(figure, figure.observer.takeRecords());
    const placement = containerPlacement(this.win, container);
    const size =
      container instanceof HTMLElement ? `${container.offsetWidth}x${container.offsetHeight}` : "";
    if (size !== figure.size) this.forget(figure, size);
    // Walked in place: the figure is measured every frame it moves.
    for (let part = figure.svg.firstElementChild; part; part = part.nextElementSibling) {
      if (part.tagName.toLowerCase() === "defs") continue;
      if (isGroundShadow(part)) {
        result.ground = groundShadowSpot(this.win, part, opacity);
        continue;
      }
      const state = this.current(figure, part, placement);
      const measured = state.measured;
      if (measured.kind === "box") result.shapes.push(...measured.shape);
      else if (measured.kind === "outline" && placement)
        result.forms.push({ corners: measured.corners, map: multiplied(placement, measured.ctm) });
    }
    return result;
  }

  /** Stops following the figure. */
  dispose(): void {
    this.figure?.stop();
    this.figure = null;
  }

  private follow(container: Element): Figure | null {
    const svg = container.querySelector("svg");
    if (this.figure && this.figure.container === container && this.figure.svg === svg)
      return this.figure;
    this.dispose();
    if (!svg) return null;
    const win = this.win as Window & typeof globalThis;
    const observer = new win.MutationObserver((records) => {
      if (this.figure?.observer === observer) this.noted(this.figure, records);
    });
    observer.observe(container, {
      attributes: true,
      childList: true,
      characterData: true,
      subtree: true,
    });
    const figure: Figure = {
      container,
      svg,
      observer,
      parts: new Map(),
      viewport: null,
      size: "",
      running: 0,
      stop: () => {},
    };
    const started = (e: Event) => {
      figure.running++;
      this.noteEvent(figure, e);
    };
    const ended = (e: Event) => {
      figure.running = Math.max(0, figure.running - 1);
      this.noteEvent(figure, e);
    };
    for (const type of ANIMATION_STARTS) svg.addEventListener(type, started);
    for (const type of ANIMATION_ENDS) svg.addEventListener(type, ended);
    figure.stop = () => {
      observer.disconnect();
      for (const type of ANIMATION_STARTS) svg.removeEventListener(type, started);
      for (const type of ANIMATION_ENDS) svg.removeEventListener(type, ended);
    };
    this.figure = figure;
    return figure;
  }

  /** The part as it is now: kept, placed anew by hand, or measured by the engine. */
  private current(figure: Figure, part: Element, placement: Affine | null): PartState {
    const state = figure.parts.get(part);
    if (state && !state.stale && figure.running === 0 && this.placedByHand(figure, part, state))
      return state;
    return this.measured(figure, part, placement);
  }

  /** Brings a kept part up to date by hand; false where the engine must measure it. */
  private placedByHand(figure: Figure, part: Element, state: PartState): boolean {
    // A box is on the page, not in the figure: it moves with the container.
    if (state.measured.kind === "box" || state.measured.kind === "empty") return false;
    if (state.inner) {
      // A pupil looking about, a breathing belly: what the part holds moved
      // inside its box, and the outline taken around it stands.
      if (state.measured.kind !== "outline" || keptCorners(part) !== state.measured.corners)
        return false;
      state.inner = false;
    }
    if (!state.touched) return true;
    state.touched = false;
    if (!state.byHand || !(part instanceof SVGElement)) return false;
    if (part.style.display !== state.display) return false;
    const transform = part.getAttribute("transform") ?? "";
    if (transform === state.transform) return true;
    if (state.measured.kind === "hidden") {
      state.transform = transform;
      return true;
    }
    const own = ownTransform(transform);
    if (!own || !figure.viewport || state.measured.kind !== "outline") return false;
    state.transform = transform;
    state.measured = { ...state.measured, ctm: multiplied(figure.viewport, own) };
    return true;
  }

  private measured(figure: Figure, part: Element, placement: Affine | null): PartState {
    const style = part instanceof SVGElement ? part.style : null;
    const state: PartState = {
      measured: measurePart(this.win, part, placement),
      display: style?.display ?? "",
      transform: part.getAttribute("transform") ?? "",
      byHand: false,
      touched: false,
      inner: false,
      stale: false,
    };
    if (state.measured.kind === "hidden") state.byHand = style !== null;
    if (state.measured.kind === "outline") {
      const own = ownTransform(state.transform);
      const back = own && inverted(own);
      if (back) {
        // Every part's map is the one viewport after its own transform: where
        // the parts measured so far disagree on it, the hand reading is wrong.
        const viewport = multiplied(state.measured.ctm, back);
        figure.viewport ??= viewport;
        state.byHand = sameAffine(viewport, figure.viewport);
      }
    }
    figure.parts.set(part, state);
    return state;
  }

  private forget(figure: Figure, size: string): void {
    figure.size = size;
    figure.parts.clear();
    figure.viewport = null;
  }

  private noteEvent(figure: Figure, e: Event): void {
    const part = this.partOf(figure, e.target as Node);
    const state = part && figure.parts.get(part);
    if (state) state.stale = true;
  }

  private noted(figure: Figure, records: MutationRecord[]): void {
    for (const record of records) {
      const target = record.target;
      if (target === figure.container) {
        // Its place on the page is read every measurement; its size is compared.
        if (record.type === "attributes" && record.attributeName === "style") continue;
        this.forget(figure, figure.size);
        continue;
      }
      const part = this.partOf(figure, target);
      if (!part) {
        // The figure itself, or what holds it.
        this.forget(figure, figure.size);
        continue;
      }
      const state = figure.parts.get(part);
      if (!state) continue;
      if (record.type === "attributes" && target instanceof Element) {
        if (target !== part) state.inner = true;
        else if (record.attributeName === "style" || record.attributeName === "transform")
          state.touched = true;
        else state.stale = true;
        continue;
      }
      state.stale = true;
    }
  }

  /** The figure's part that holds `node`, or null for the figure itself and anything outside it. */
  private partOf(figure: Figure, node: Node | null): Element | null {
    for (let at = node; at; at = at.parentNode) {
      if (at.parentNode === figure.svg) return at as Element;
      if (at === figure.svg || at === figure.container) return null;
    }
    return null;
  }
}
