// Puts one pet on the page: its element, its figure and what it wears.
import "../../styles/pet.css";
import { ACCESSORY_IDS, petFigureMarkup } from "./figure";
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

/** One pet figure, redrawn from a pose every frame without touching layout. */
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
  /** The float transform last written on each overlay. */
  private readonly overlayTransforms = new Map<SVGElement, string>();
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

    // The small figure in the pill has no ground to stand on.
    if (isPillMode) {
      for (const el of [this.shadow, this.leftFoot, this.rightFoot, this.tail]) {
        el.style.display = "none";
      }
    }
  }

  render(pose: PetPose): void {
    this.body.style.transform = `translate(0px, ${pose.bodyOffsetY}px) rotate(${pose.bodyRotation}deg) scale(${pose.bodyScaleX}, ${pose.bodyScaleY})`;
    this.belly.style.transform = `translate(0px, ${pose.bellyOffsetY}px) scale(${pose.bellyScaleX}, ${pose.bellyScaleY})`;
    this.head.style.transform = `translate(${pose.headOffsetX}px, ${pose.headOffsetY}px) rotate(${pose.headTilt}deg)`;
    this.leftEar.style.transform = `rotate(${pose.leftEarRotate}deg) skewY(${pose.leftEarFold}deg)`;
    // Mirrored fold, so equal folds lift both outer tips alike.
    this.rightEar.style.transform = `rotate(${pose.rightEarRotate}deg) skewY(${-pose.rightEarFold}deg)`;
    this.leftArm.style.transform = `translate(${pose.leftArmOffsetX}px, ${pose.leftArmOffsetY}px) rotate(${pose.leftArmRotate}deg)`;
    this.rightArm.style.transform = `translate(${pose.rightArmOffsetX}px, ${pose.rightArmOffsetY}px) rotate(${pose.rightArmRotate}deg)`;
    if (!this.isPillMode) {
      this.leftFoot.style.transform = `translate(${pose.leftFootOffsetX}px, ${pose.leftFootOffsetY}px)`;
      this.rightFoot.style.transform = `translate(${pose.rightFootOffsetX}px, ${pose.rightFootOffsetY}px)`;
      this.tail.style.transform = `rotate(${pose.tailRotate}deg)`;
      this.shadow.style.transform = `scale(${pose.shadowScale})`;
      this.shadow.style.opacity = String(pose.shadowOpacity);
    }

    for (const [kind, el] of this.eyes) show(el, kind === pose.eyeType);
    // Closed or squinting eyes keep the gaze they had.
    if (pose.eyeType === "normal") {
      const gaze = `translate(${pose.pupilOffsetX * 3.5}px, ${pose.pupilOffsetY * 2.8}px)`;
      for (const pupil of this.pupils) pupil.style.transform = gaze;
    }
    for (const [kind, el] of this.mouths) show(el, kind === pose.mouthType);
    // The typing laptop shows beside whatever else is worn.
    const laptop = pose.typingLaptop ? `laptop_${pose.typingLaptop}` : null;
    for (const [key, el] of this.accessories) {
      const visible = key === pose.accessory || key === laptop;
      show(el, visible);
      if (!this.overlays.has(el)) continue;
      el.classList.toggle(FLOATING_CLASS, visible && this.isShown);
      // A plain transform, never a custom property: this WebKit keeps memory
      // for every custom property value written on an SVG element, so a
      // floating overlay written that way grew the page by megabytes a minute.
      if (visible) {
        const transform = `translateY(${pose.overlayOffsetY}px)`;
        if (this.overlayTransforms.get(el) !== transform) {
          this.overlayTransforms.set(el, transform);
          el.style.transform = transform;
        }
      }
    }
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
