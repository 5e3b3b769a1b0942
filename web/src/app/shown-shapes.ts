// Tells the host where the page draws anything at all, so that it shows nothing of its view elsewhere.
import type { PaintChannel, ShapesMessage } from "../bridge/host-paint";
import { Feature } from "../lifecycle/feature";
import { GROUND_BRUSH } from "./ground-shadow";
import type { Measurements, PageMeasurer } from "./page-measurer";
import { FreePetParts } from "./free-pet-parts";
import { ToldForms, type PlacedForm } from "./outline-forms";
import { moved } from "./part-outline";
import { FREE_PET } from "./pet-part-shapes";

/** The page's layers; what they hold is what the page draws. */
const LAYER_IDS = ["island-viewport", "free-viewport"];
/**
 * How each thing is told: its box (`reach`: how far its drawing reaches
 * beyond it, px: edges, shadows, filters), with its corners' radius
 * (`rounded`), as the arrow pointing down that its top border paints
 * (`arrow`), or as the `parts` it holds (selectors), each told as it is.
 * A shape holds what its thing paints and as little room besides as it can:
 * the view keeps whatever moved away from a pixel the page paints nothing in
 * now (a pet that fell past, the edge of a bubble that moved along), and a
 * shape shows it there until the view's store is rebuilt, which never
 * happens while something moves fast.
 */
type ToldAs = { as: "box" | "rounded" | "arrow"; reach: number } | { as: "parts"; parts: string };
const TOLD: readonly [selector: string, told: ToldAs][] = [
  [".pelko-island", { as: "rounded", reach: 1 }],
  // Its box holds the room around its rounded body and beside its tail.
  [".pelko-speech-bubble", { as: "parts", parts: ".bubble-content, .bubble-tail" }],
  [".bubble-content", { as: "rounded", reach: 0 }],
  [".bubble-tail", { as: "arrow", reach: 0.5 }],
  [".pelko-pet-container", { as: "box", reach: 12 }],
];
const DEFAULT_TOLD: ToldAs = { as: "box", reach: 24 };
/** Below this opacity a thing counts as gone (a fade's last frames). */
const SHOWN_OPACITY = 0.02;
/**
 * The free pet's outlines are told again once a corner has moved this far,
 * px. A resting pet breathes and blinks: its outlines move by hundredths of
 * a pixel a frame, and telling each of them made the host work out its clip
 * and draw the edges again every frame. The host shows every pixel an
 * outline touches, so the edge's anti-aliasing stays shown in between.
 */
const OUTLINE_TOLERANCE_PX = 0.3;

/** What the page shows in one measurement, as the host is told it. */
interface ShownPage {
  /** Five numbers a shown thing: x, y, width, height and corner radius, page px. */
  shapes: number[];
  /** The free pet's parts' outlines (see `FreePetParts`). */
  forms: PlacedForm[];
  /** The ground shadow's spot (see `groundShadowSpot`); empty while it shows nothing. */
  ground: number[];
}

/** What the host was last told, each part as a key to compare. */
interface Told {
  shapes: string;
  forms: ToldForms;
  ground: string;
}

/**
 * On a page drawn without compositing, the host's view keeps old pixels
 * wherever the page turned transparent (see host-paint.ts); it shows the
 * view only inside the shapes this reports. The shapes are the boxes of what
 * the page's layers and the body hold and show (the pill as its rounded box,
 * the bubble as its body and its tail, the free pet part by part), taken
 * from the page measurer, which watches them all and measures them once
 * something may have changed.
 */
export class ShownShapes extends Feature {
  /** The things whose boxes count, in the order they are told, each with whether what it holds is watched too. */
  private elements = new Map<Element, boolean>();
  /** Arrows' outlines by size, kept so that one that only moves keeps its form. */
  private readonly arrows = new Map<string, readonly number[]>();
  private readonly told: Told = { shapes: "", forms: new ToldForms(), ground: "" };
  private readonly freePet: FreePetParts;

  constructor(
    private readonly win: Window,
    private readonly paint: PaintChannel,
    private readonly measurer: PageMeasurer,
  ) {
    super();
    this.freePet = new FreePetParts(win);
  }

  override start(): void {
    for (const container of this.containers())
      this.own(this.measurer.followChildren(container, () => this.collect()));
    this.own(this.measurer.onMeasured((boxes) => this.measured(boxes)));
    this.own(() => this.watchOnly([]));
    this.own(() => this.freePet.dispose());
    this.collect();
  }

  private containers(): Element[] {
    const doc = this.win.document;
    const layers = LAYER_IDS.map((id) => doc.getElementById(id)).filter((el) => el !== null);
    return [doc.body, ...layers];
  }

  /**
   * The things whose boxes count: the layers' children and the body's other
   * children, each followed by the parts it is told as.
   */
  private collect(): void {
    const doc = this.win.document;
    const layers = new Set(LAYER_IDS.map((id) => doc.getElementById(id)));
    const elements: Element[] = [];
    for (const container of this.containers()) {
      for (const el of Array.from(container.children)) {
        if (layers.has(el as HTMLElement) || el.tagName === "SCRIPT") continue;
        elements.push(el);
        const told = toldAs(el);
        if (told.as === "parts") elements.push(...Array.from(el.querySelectorAll(told.parts)));
      }
    }
    this.watchOnly(elements);
  }

  private watchOnly(elements: Element[]): void {
    const before = this.elements;
    this.elements = new Map();
    for (const el of elements) {
      // The free pet's figure moves and switches its parts inside a container that stands still.
      const inside = before.get(el) ?? el.matches(FREE_PET);
      if (!before.delete(el)) this.measurer.watch(el, inside);
      this.elements.set(el, inside);
    }
    for (const [el, inside] of before) this.measurer.unwatch(el, inside);
  }

  private measured(boxes: Measurements): void {
    const message = shapesMessage(this.shownPage(boxes), this.told);
    if (message) this.paint(message);
  }

  private shownPage(boxes: Measurements): ShownPage {
    const page: ShownPage = { shapes: [], forms: [], ground: [] };
    for (const el of this.elements.keys()) {
      const box = boxes.get(el);
      if (!box || box.opacity < SHOWN_OPACITY) continue;
      if (el.matches(FREE_PET)) {
        const parts = this.freePet.measure(el, box.opacity);
        page.shapes.push(...parts.shapes);
        page.forms.push(...parts.forms);
        page.ground = parts.ground;
        continue;
      }
      const told = toldAs(el);
      if (box.width <= 0 || box.height <= 0 || told.as === "parts") continue;
      const { reach } = told;
      if (told.as === "arrow") {
        page.forms.push({
          corners: this.arrow(box.width, box.height, reach),
          map: moved(box.left, box.top),
        });
        continue;
      }
      // Every pixel it touches.
      const left = Math.floor(box.left - reach);
      const top = Math.floor(box.top - reach);
      page.shapes.push(
        left,
        top,
        Math.ceil(box.left + box.width + reach) - left,
        Math.ceil(box.top + box.height + reach) - top,
        told.as === "rounded" ? box.radius + reach : 0,
      );
    }
    return page;
  }

  /**
   * The outline of the arrow a box of `width` and `height` paints with its
   * top border (its side borders clear): the triangle from its top corners
   * to the middle of its bottom, each edge moved out by `reach`, from the
   * box's top left corner.
   */
  private arrow(width: number, height: number, reach: number): readonly number[] {
    const key = `${width}x${height}x${reach}`;
    let corners = this.arrows.get(key);
    if (!corners) {
      const half = width / 2;
      const side = Math.hypot(half, height);
      const out = (reach * (side + half)) / height;
      corners = [-out, -reach, width + out, -reach, half, height + (reach * side) / half];
      // The bubble's tail takes a few sizes as it pops up.
      if (this.arrows.size > 16) this.arrows.clear();
      this.arrows.set(key, corners);
    }
    return corners;
  }
}

function toldAs(el: Element): ToldAs {
  return TOLD.find(([selector]) => el.matches(selector))?.[1] ?? DEFAULT_TOLD;
}

/**
 * The word that tells the host what changed since it was last `told`, or
 * null when nothing did. One word a measurement: the shapes and the ground
 * shadow travel together, so the host draws again once for both.
 */
function shapesMessage(page: ShownPage, told: Told): ShapesMessage | null {
  const message: ShapesMessage = {};
  // The outlines go with the boxes: together they are all the page draws in.
  const shapes = page.shapes.join(",");
  if (shapes !== told.shapes || !told.forms.within(page.forms, OUTLINE_TOLERANCE_PX)) {
    told.shapes = shapes;
    message.shapes = page.shapes;
    const { forms, placed } = told.forms.word(page.forms);
    if (forms.length) message.forms = forms;
    if (placed.length) message.placed = placed;
  }
  const ground = page.ground.join(",");
  if (ground !== told.ground) {
    told.ground = ground;
    const items = page.ground;
    message.beneath = { brushes: items.length ? [[...GROUND_BRUSH]] : [], items };
  }
  return message.shapes || message.beneath ? message : null;
}
