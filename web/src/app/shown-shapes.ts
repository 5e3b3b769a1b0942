// Tells the host where the page draws anything at all, so that it shows nothing of its view elsewhere.
import type { PaintChannel, ShapesMessage } from "../bridge/host-paint";
import { Feature } from "../lifecycle/feature";
import { GROUND_BRUSH } from "./ground-shadow";
import type { Measurements, PageMeasurer } from "./page-measurer";
import { FreePetParts } from "./free-pet-parts";
import { ToldForms, type PlacedForm } from "./outline-forms";
import { FREE_PET } from "./pet-part-shapes";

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
 * the free pet part by part), taken from the page measurer, which watches
 * them all and measures them once something may have changed.
 */
export class ShownShapes extends Feature {
  /** The things whose boxes count, in the order they are told, each with whether what it holds is watched too. */
  private elements = new Map<Element, boolean>();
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
        page.forms = parts.forms;
        page.ground = parts.ground;
        continue;
      }
      if (box.width <= 0 || box.height <= 0) continue;
      const reach = REACH.find(([selector]) => el.matches(selector))?.[1] ?? DEFAULT_REACH;
      const rounded = el.matches(".pelko-island");
      page.shapes.push(
        Math.floor(box.left - reach),
        Math.floor(box.top - reach),
        Math.ceil(box.width + 2 * reach),
        Math.ceil(box.height + 2 * reach),
        rounded ? box.radius + reach : 0,
      );
    }
    return page;
  }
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
