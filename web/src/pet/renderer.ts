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
  /** The float offset last written on each overlay. */
  private readonly overlayOffsets = new Map<SVGElement, number>();
  /** The display last written on each variant. */
  private readonly displays = new Map<SVGElement, string>();
  // What each layer was last drawn with: a layer the pose left as it was is
  // not written again (no new style text, no style change, no repaint).
  private readonly bodyDrawn = new DrawnNumbers();
  private readonly bellyDrawn = new DrawnNumbers();
  private readonly headDrawn = new DrawnNumbers();
  private readonly leftEarDrawn = new DrawnNumbers();
  private readonly rightEarDrawn = new DrawnNumbers();
  private readonly leftArmDrawn = new DrawnNumbers();
  private readonly rightArmDrawn = new DrawnNumbers();
  private readonly leftFootDrawn = new DrawnNumbers();
  private readonly rightFootDrawn = new DrawnNumbers();
  private readonly tailDrawn = new DrawnNumbers();
  private readonly shadowDrawn = new DrawnNumbers();
  private readonly gazeDrawn = new DrawnNumbers();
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
    const p = pose;
    if (this.bodyDrawn.changed(p.bodyOffsetY, p.bodyRotation, p.bodyScaleX, p.bodyScaleY)) {
      this.body.style.transform = `translate(0px, ${p.bodyOffsetY}px) rotate(${p.bodyRotation}deg) scale(${p.bodyScaleX}, ${p.bodyScaleY})`;
    }
    if (this.bellyDrawn.changed(p.bellyOffsetY, p.bellyScaleX, p.bellyScaleY)) {
      this.belly.style.transform = `translate(0px, ${p.bellyOffsetY}px) scale(${p.bellyScaleX}, ${p.bellyScaleY})`;
    }
    if (this.headDrawn.changed(p.headOffsetX, p.headOffsetY, p.headTilt)) {
      this.head.style.transform = `translate(${p.headOffsetX}px, ${p.headOffsetY}px) rotate(${p.headTilt}deg)`;
    }
    if (this.leftEarDrawn.changed(p.leftEarRotate, p.leftEarFold)) {
      this.leftEar.style.transform = `rotate(${p.leftEarRotate}deg) skewY(${p.leftEarFold}deg)`;
    }
    // Mirrored fold, so equal folds lift both outer tips alike.
    if (this.rightEarDrawn.changed(p.rightEarRotate, p.rightEarFold)) {
      this.rightEar.style.transform = `rotate(${p.rightEarRotate}deg) skewY(${-p.rightEarFold}deg)`;
    }
    if (this.leftArmDrawn.changed(p.leftArmOffsetX, p.leftArmOffsetY, p.leftArmRotate)) {
      this.leftArm.style.transform = `translate(${p.leftArmOffsetX}px, ${p.leftArmOffsetY}px) rotate(${p.leftArmRotate}deg)`;
    }
    if (this.rightArmDrawn.changed(p.rightArmOffsetX, p.rightArmOffsetY, p.rightArmRotate)) {
      this.rightArm.style.transform = `translate(${p.rightArmOffsetX}px, ${p.rightArmOffsetY}px) rotate(${p.rightArmRotate}deg)`;
    }
    if (!this.isPillMode) {
      if (this.leftFootDrawn.changed(p.leftFootOffsetX, p.leftFootOffsetY)) {
        this.leftFoot.style.transform = `translate(${p.leftFootOffsetX}px, ${p.leftFootOffsetY}px)`;
      }
      if (this.rightFootDrawn.changed(p.rightFootOffsetX, p.rightFootOffsetY)) {
        this.rightFoot.style.transform = `translate(${p.rightFootOffsetX}px, ${p.rightFootOffsetY}px)`;
      }
      if (this.tailDrawn.changed(p.tailRotate)) {
        this.tail.style.transform = `rotate(${p.tailRotate}deg)`;
      }
      if (this.shadowDrawn.changed(p.shadowScale, p.shadowOpacity)) {
        this.shadow.style.transform = `scale(${p.shadowScale})`;
        this.shadow.style.opacity = String(p.shadowOpacity);
      }
    }

    for (const [kind, el] of this.eyes) this.show(el, kind === pose.eyeType);
    // Closed or squinting eyes keep the gaze they had.
    if (pose.eyeType === "normal" && this.gazeDrawn.changed(pose.pupilOffsetX, pose.pupilOffsetY)) {
      const gaze = `translate(${pose.pupilOffsetX * 3.5}px, ${pose.pupilOffsetY * 2.8}px)`;
      for (const pupil of this.pupils) pupil.style.transform = gaze;
    }
    for (const [kind, el] of this.mouths) this.show(el, kind === pose.mouthType);
    // The typing laptop shows beside whatever else is worn.
    const laptop = pose.typingLaptop ? `laptop_${pose.typingLaptop}` : null;
    for (const [key, el] of this.accessories) {
      const visible = key === pose.accessory || key === laptop;
      this.show(el, visible);
      if (!this.overlays.has(el)) continue;
      el.classList.toggle(FLOATING_CLASS, visible && this.isShown);
      // A plain transform, never a custom property: this WebKit keeps memory
      // for every custom property value written on an SVG element, so a
      // floating overlay written that way grew the page by megabytes a minute.
      if (visible && this.overlayOffsets.get(el) !== pose.overlayOffsetY) {
        this.overlayOffsets.set(el, pose.overlayOffsetY);
        el.style.transform = `translateY(${pose.overlayOffsetY}px)`;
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

  // Writing an unchanged display still costs a style invalidation in some
  // engines, and reading it back makes a new text each time; most of the
  // figure's variants keep theirs from frame to frame.
  private show(el: SVGElement, visible: boolean): void {
    const display = visible ? "inline" : "none";
    if ((this.displays.get(el) ?? el.style.display) === display) return;
    this.displays.set(el, display);
    el.style.display = display;
  }
}

function isOverlay(el: SVGElement): boolean {
  return el.classList.contains("acc-float");
}

/** Up to four numbers a layer was last drawn with. */
class DrawnNumbers {
  private readonly last = new Float64Array([NaN, NaN, NaN, NaN]);

  /** Whether the numbers differ from the last ones; they become the last ones. */
  changed(a: number, b = 0, c = 0, d = 0): boolean {
    const last = this.last;
    if (last[0] === a && last[1] === b && last[2] === c && last[3] === d) return false;
    last[0] = a;
    last[1] = b;
    last[2] = c;
    last[3] = d;
    return true;
  }
}
