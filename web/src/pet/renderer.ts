// Puts one pet on the page: its element, its figure and what it wears.
import "../../styles/pet.css";
import { ACCESSORY_IDS, petFigureMarkup } from "./figure";
import { partTransform, type PartMotion } from "./part-transform";
import type { PetAccessory, PetEyeType, PetMouthType, PetPose } from "./pose";

const SVG_NS = "http://www.w3.org/2000/svg";

const EYE_TYPES: readonly PetEyeType[] = ["normal", "happy", "sleep", "alert"];
const MOUTH_TYPES: readonly PetMouthType[] = ["smile", "open", "o", "sleep", "flat"];

// Both figures carry the same element ids, but gradients are referenced by
// url(#id) across the whole document, so each figure needs its own.
let figureCount = 0;

type Variant<K> = readonly [K, SVGElement];

/** Set on an indicator overlay together with its display: only a shown overlay bobs. */
export const FLOATING_CLASS = "acc-floating";

/**
 * One pet figure, redrawn from a pose every frame without touching layout.
 * Parts move by their transform attributes (see `partTransform`).
 */
export class PetRenderer {
  readonly container: HTMLDivElement;
  readonly svg: SVGSVGElement;
  readonly isPillMode: boolean;

  private readonly body: SVGElement;
  private readonly belly: SVGElement;
  private readonly head: SVGElement;
  private readonly leftEar: SVGElement;
  private readonly rightEar: SVGElement;
  private readonly leftArm: SVGElement;
  private readonly rightArm: SVGElement;
  private readonly leftFoot: SVGElement;
  private readonly rightFoot: SVGElement;
  private readonly tail: SVGElement;
  private readonly shadow: SVGElement;
  private readonly pupils: readonly SVGElement[];
  private readonly eyes: readonly Variant<PetEyeType>[];
  private readonly mouths: readonly Variant<PetMouthType>[];
  private readonly accessories: readonly Variant<PetAccessory>[];
  /** The indicator overlays: their float-bob runs only while shown. */
  private readonly overlays: ReadonlySet<SVGElement>;
  /** The pivot of each part that turns (its `data-pivot`), in figure units. */
  private readonly pivots = new Map<SVGElement, readonly [number, number]>();
  /** The transform last written on each part (its attribute) or overlay (its inline style). */
  private readonly transforms = new Map<SVGElement, string>();
  private shadowOpacity = "";
  private isShown = true;

  constructor(isPillMode = false, doc: Document = document) {
    this.isPillMode = isPillMode;
    this.container = doc.createElement("div");
    this.container.className = `pelko-pet-container ${isPillMode ? "pill-mode" : "full-mode"}`;

    const figure = ++figureCount;
    this.svg = doc.createElementNS(SVG_NS, "svg");
    this.svg.setAttribute("viewBox", "0 0 160 160");
    this.svg.setAttribute("class", "pelko-pet-svg");
    this.svg.setAttribute("aria-hidden", "true");
    this.svg.innerHTML = petFigureMarkup({
      headHighlight: `headHighlightGrad-${figure}`,
      shadow: `shadowGrad-${figure}`,
    });
    this.container.appendChild(this.svg);

    const find = (id: string): SVGElement => {
      const el = this.svg.querySelector<SVGElement>(`#${id}`);
      if (!el) throw new Error(`pet figure lacks #${id}`);
      return el;
    };
    this.body = find("pet-body");
    this.belly = find("pet-belly");
    this.head = find("pet-head");
    this.leftEar = find("pet-left-ear");
    this.rightEar = find("pet-right-ear");
    this.leftArm = find("pet-left-arm");
    this.rightArm = find("pet-right-arm");
    this.leftFoot = find("pet-left-foot");
    this.rightFoot = find("pet-right-foot");
    this.tail = find("pet-tail");
    this.shadow = find("pet-shadow");
    this.pupils = [find("pupil-left"), find("pupil-right")];
    this.eyes = EYE_TYPES.flatMap((kind) =>
      (["left", "right"] as const).map((side) => [kind, find(`eye-${side}-${kind}`)] as const),
    );
    this.mouths = MOUTH_TYPES.map((kind) => [kind, find(`mouth-${kind}`)] as const);
    this.accessories = ACCESSORY_IDS.map(([key, id]) => [key, find(id)] as const);
    this.overlays = new Set(this.accessories.map(([, el]) => el).filter(isOverlay));
    for (const el of this.svg.querySelectorAll<SVGElement>("[data-pivot]")) {
      const [x = 0, y = 0] = (el.getAttribute("data-pivot") ?? "").split(" ").map(Number);
      this.pivots.set(el, [x, y]);
    }

    // The small figure in the pill has no ground to stand on.
    if (isPillMode) {
      for (const el of [this.shadow, this.leftFoot, this.rightFoot, this.tail]) {
        el.style.display = "none";
      }
    }
  }

  render(pose: PetPose): void {
    this.move(this.body, {
      dy: pose.bodyOffsetY,
      rotate: pose.bodyRotation,
      scaleX: pose.bodyScaleX,
      scaleY: pose.bodyScaleY,
    });
    this.move(this.belly, {
      dy: pose.bellyOffsetY,
      scaleX: pose.bellyScaleX,
      scaleY: pose.bellyScaleY,
    });
    this.move(this.head, { dx: pose.headOffsetX, dy: pose.headOffsetY, rotate: pose.headTilt });
    this.move(this.leftEar, { rotate: pose.leftEarRotate, skewY: pose.leftEarFold });
    // Mirrored fold, so equal folds lift both outer tips alike.
    this.move(this.rightEar, { rotate: pose.rightEarRotate, skewY: -pose.rightEarFold });
    this.move(this.leftArm, {
      dx: pose.leftArmOffsetX,
      dy: pose.leftArmOffsetY,
      rotate: pose.leftArmRotate,
    });
    this.move(this.rightArm, {
      dx: pose.rightArmOffsetX,
      dy: pose.rightArmOffsetY,
      rotate: pose.rightArmRotate,
    });
    if (!this.isPillMode) {
      this.move(this.leftFoot, { dx: pose.leftFootOffsetX, dy: pose.leftFootOffsetY });
      this.move(this.rightFoot, { dx: pose.rightFootOffsetX, dy: pose.rightFootOffsetY });
      this.move(this.tail, { rotate: pose.tailRotate });
      this.move(this.shadow, { scaleX: pose.shadowScale, scaleY: pose.shadowScale });
      const opacity = String(Number(pose.shadowOpacity.toFixed(3)));
      if (this.shadowOpacity !== opacity) {
        this.shadowOpacity = opacity;
        this.shadow.setAttribute("opacity", opacity);
      }
    }

    for (const [kind, el] of this.eyes) show(el, kind === pose.eyeType);
    // Closed or squinting eyes keep the gaze they had.
    if (pose.eyeType === "normal") {
      const gaze = { dx: pose.pupilOffsetX * 3.5, dy: pose.pupilOffsetY * 2.8 };
      for (const pupil of this.pupils) this.move(pupil, gaze);
    }
    for (const [kind, el] of this.mouths) show(el, kind === pose.mouthType);
    // The typing laptop shows beside whatever else is worn.
    const laptop = pose.typingLaptop ? `laptop_${pose.typingLaptop}` : null;
    for (const [key, el] of this.accessories) {
      const visible = key === pose.accessory || key === laptop;
      show(el, visible);
      if (!this.overlays.has(el)) continue;
      el.classList.toggle(FLOATING_CLASS, visible && this.isShown);
      // Inline style, unlike the parts: the island states that hold overlays
      // still do so with a CSS transform, which this engine lets an SVG
      // transform attribute show through. A plain transform, never a custom
      // property: this WebKit keeps memory for every custom property value
      // written on an SVG element.
      if (visible) {
        const transform = `translateY(${pose.overlayOffsetY}px)`;
        if (this.transforms.get(el) !== transform) {
          this.transforms.set(el, transform);
          el.style.transform = transform;
        }
      }
    }
  }

  /** Writes the part's transform attribute for `motion` about its pivot, unless it already holds it. */
  private move(el: SVGElement, motion: PartMotion): void {
    const [x, y] = this.pivots.get(el) ?? [0, 0];
    const transform = partTransform(x, y, motion);
    if (this.transforms.get(el) === transform) return;
    this.transforms.set(el, transform);
    el.setAttribute("transform", transform);
  }

  /**
   * Shows or hides the whole figure (its container's display). A hidden
   * figure's overlays stop bobbing; shown again, the one drawn bobs again.
   */
  setShown(shown: boolean): void {
    this.isShown = shown;
    this.container.style.display = shown ? "inline-flex" : "none";
    for (const el of this.overlays) {
      el.classList.toggle(FLOATING_CLASS, shown && el.style.display === "inline");
    }
  }
}

function isOverlay(el: SVGElement): boolean {
  return el.classList.contains("acc-float");
}

// Writing an unchanged display still costs a style invalidation in some
// engines; most of the figure's variants keep theirs from frame to frame.
function show(el: SVGElement, visible: boolean): void {
  const display = visible ? "inline" : "none";
  if (el.style.display !== display) el.style.display = display;
}
