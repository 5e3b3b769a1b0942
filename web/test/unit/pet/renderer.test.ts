import { describe, expect, it, vi } from "vitest";
import {
  PetAnimController,
  PetPainter,
  PetRenderer,
  createDefaultPose,
  type PetPose,
} from "../../../src/pet";

const EYES = ["normal", "happy", "sleep", "alert"];
const MOUTHS = ["smile", "open", "o", "sleep", "flat"];
const ACCESSORY_ELEMENTS: Record<string, string> = {
  headphones: "acc-headphones",
  glasses: "acc-glasses",
  winter_hat: "acc-winter-hat",
  coffee_cup: "acc-coffee-cup",
  detective_hat: "acc-detective-hat",
  wizard_hat: "acc-wizard-hat",
  golden_crown: "acc-golden-crown",
  sunglasses: "acc-sunglasses",
  laptop_windows: "acc-laptop-windows",
  laptop_macos: "acc-laptop-macos",
  laptop_linux: "acc-laptop-linux",
  "sleep-z": "acc-sleep-z",
  "think-dots": "acc-think-dots",
  question: "acc-question",
  "music-notes": "acc-music-notes",
  sparkles: "acc-sparkles",
};

function part(renderer: PetRenderer, id: string): SVGElement {
  const el = renderer.svg.querySelector<SVGElement>(`#${id}`);
  if (!el) throw new Error(`missing #${id}`);
  return el;
}

function shownIds(renderer: PetRenderer, ids: string[]): string[] {
  return ids.filter((id) => part(renderer, id).style.display === "inline");
}

function rendered(changes: Partial<PetPose>, pill = false): PetRenderer {
  const renderer = new PetRenderer(pill);
  renderer.render({ ...createDefaultPose(), ...changes });
  return renderer;
}

const eyeIds = EYES.flatMap((k) => [`eye-left-${k}`, `eye-right-${k}`]);
const mouthIds = MOUTHS.map((k) => `mouth-${k}`);
const accessoryIds = Object.values(ACCESSORY_ELEMENTS);

describe("PetRenderer variants", () => {
  it.each([
    // eyeType, mouthType, accessory, typingLaptop -> what shows
    [
      "normal",
      "smile",
      "none",
      undefined,
      ["eye-left-normal", "eye-right-normal"],
      ["mouth-smile"],
      [],
    ],
    [
      "happy",
      "open",
      "sparkles",
      undefined,
      ["eye-left-happy", "eye-right-happy"],
      ["mouth-open"],
      ["acc-sparkles"],
    ],
    [
      "sleep",
      "sleep",
      "sleep-z",
      undefined,
      ["eye-left-sleep", "eye-right-sleep"],
      ["mouth-sleep"],
      ["acc-sleep-z"],
    ],
    [
      "alert",
      "o",
      "question",
      undefined,
      ["eye-left-alert", "eye-right-alert"],
      ["mouth-o"],
      ["acc-question"],
    ],
    [
      "normal",
      "flat",
      "glasses",
      "windows",
      ["eye-left-normal", "eye-right-normal"],
      ["mouth-flat"],
      ["acc-glasses", "acc-laptop-windows"],
    ],
    [
      "happy",
      "smile",
      "laptop_macos",
      "macos",
      ["eye-left-happy", "eye-right-happy"],
      ["mouth-smile"],
      ["acc-laptop-macos"],
    ],
    [
      "happy",
      "smile",
      "sunglasses",
      "linux",
      ["eye-left-happy", "eye-right-happy"],
      ["mouth-smile"],
      ["acc-sunglasses", "acc-laptop-linux"],
    ],
    ["wink", "grin", "cape", undefined, [], [], []],
  ] as const)(
    "eyes %s, mouth %s, accessory %s, laptop %s",
    (eyeType, mouthType, accessory, typingLaptop, eyes, mouths, accessories) => {
      const renderer = rendered({
        eyeType,
        mouthType,
        accessory,
        typingLaptop,
      } as unknown as Partial<PetPose>);
      expect(shownIds(renderer, eyeIds)).toEqual(eyes);
      expect(shownIds(renderer, mouthIds)).toEqual(mouths);
      expect(shownIds(renderer, accessoryIds)).toEqual(accessories);
    },
  );

  it("shows each accessory by its own key only", () => {
    const renderer = new PetRenderer();
    for (const [key, id] of Object.entries(ACCESSORY_ELEMENTS)) {
      renderer.render({ ...createDefaultPose(), accessory: key as PetPose["accessory"] });
      expect(shownIds(renderer, accessoryIds)).toEqual([id]);
    }
  });

  it("keeps the last gaze while the eyes are not open", () => {
    const renderer = new PetRenderer();
    const pupil = part(renderer, "pupil-right");
    renderer.render({ ...createDefaultPose(), pupilOffsetX: 1, pupilOffsetY: -0.5 });
    expect(pupil.style.transform).toBe("translate(3.5px, -1.4px)");
    renderer.render({ ...createDefaultPose(), eyeType: "happy", pupilOffsetX: -1 });
    expect(pupil.style.transform).toBe("translate(3.5px, -1.4px)");
    renderer.render({ ...createDefaultPose(), pupilOffsetX: -1 });
    expect(pupil.style.transform).toBe("translate(-3.5px, 0px)");
  });
});

describe("PetRenderer layers", () => {
  it("writes transforms in figure units about each layer's own origin", () => {
    const renderer = rendered({
      bodyOffsetY: 16,
      bodyRotation: 4,
      bodyScaleX: 1.22,
      bodyScaleY: 0.72,
      leftEarFold: 10,
      rightEarRotate: 22,
      rightEarFold: 10,
      leftArmOffsetX: 6,
      leftArmOffsetY: -12,
      leftArmRotate: -70,
      shadowScale: 0.4,
      shadowOpacity: 0.3,
    });
    expect(part(renderer, "pet-body").style.transform).toBe(
      "translate(0px, 16px) rotate(4deg) scale(1.22, 0.72)",
    );
    expect(part(renderer, "pet-body").style.transformOrigin).toBe("80px 105px");
    // The feet turn about points mirrored about the figure's middle (x = 80).
    expect(part(renderer, "pet-left-foot").style.transformOrigin).toBe("63px 136px");
    expect(part(renderer, "pet-right-foot").style.transformOrigin).toBe("97px 136px");
    expect(part(renderer, "pet-left-ear").style.transform).toBe("rotate(0deg) skewY(10deg)");
    expect(part(renderer, "pet-right-ear").style.transform).toBe("rotate(22deg) skewY(-10deg)");
    expect(part(renderer, "pet-left-arm").style.transform).toBe(
      "translate(6px, -12px) rotate(-70deg)",
    );
    expect(part(renderer, "pet-shadow").style.transform).toBe("scale(0.4)");
    expect(part(renderer, "pet-shadow").style.transformOrigin).toBe("80px 147px");
    expect(part(renderer, "pet-shadow").style.opacity).toBe("0.3");
  });

  it("never shows feet, tail or shadow in pill mode, whatever the pose", () => {
    const renderer = rendered({ leftFootOffsetY: 5, tailRotate: 20, shadowScale: 2 }, true);
    expect(renderer.container.className).toBe("pelko-pet-container pill-mode");
    for (const id of ["pet-left-foot", "pet-right-foot", "pet-tail", "pet-shadow"]) {
      expect(part(renderer, id).style.display).toBe("none");
      expect(part(renderer, id).style.transform).toBe("");
    }
    expect(rendered({}).container.className).toBe("pelko-pet-container full-mode");
  });

  it("gives each figure its own gradients and drives only its own elements", () => {
    const first = new PetRenderer();
    const second = new PetRenderer(true);
    document.body.append(first.container, second.container);
    const gradientIds = [...document.querySelectorAll("linearGradient, radialGradient")].map(
      (g) => g.id,
    );
    expect(new Set(gradientIds).size).toBe(4);
    for (const renderer of [first, second]) {
      const own = [...renderer.svg.querySelectorAll("[id]")].map((el) => el.id);
      const refs = renderer.svg.innerHTML.match(/url\(#([^)]+)\)/g) ?? [];
      expect(refs).toHaveLength(2);
      for (const ref of refs) expect(own).toContain(ref.slice(5, -1));
    }
    second.render({ ...createDefaultPose(), headTilt: 16, eyeType: "alert" });
    expect(part(first, "pet-head").style.transform).toBe("");
    expect(part(first, "eye-left-alert").style.display).toBe("");
    first.container.remove();
    second.container.remove();
  });
});

describe("PetRenderer colours", () => {
  it("paints the character only with the skin's custom properties", () => {
    const renderer = new PetRenderer();
    const character = [...renderer.svg.querySelectorAll("[style]")].filter(
      (el) => !el.closest("[id^='acc-']") && el.tagName !== "stop",
    );
    const paints = new Set<string>();
    for (const el of character) {
      const style = el.getAttribute("style")!;
      for (const [, value] of style.matchAll(/(?:fill|stroke):([^;]+)/g)) paints.add(value);
    }
    const allowed = /^(none|url\(#[\w-]+\)|var\(--pet-[a-z-]+\)|#ffffff)$/;
    expect([...paints].filter((paint) => !allowed.test(paint))).toEqual([]);
    const used = [...paints].filter((paint) => paint.startsWith("var(")).sort();
    expect(used).toEqual([
      "var(--pet-belly)",
      "var(--pet-blush)",
      "var(--pet-body)",
      "var(--pet-eye)",
      "var(--pet-eye-highlight)",
      "var(--pet-mouth)",
      "var(--pet-nose)",
      "var(--pet-outline)",
      "var(--pet-tongue)",
    ]);
  });
});

describe("PetRenderer overlays", () => {
  const floating = (renderer: PetRenderer) =>
    [...renderer.svg.querySelectorAll(".acc-float.acc-floating")].map((el) => el.id);

  it("only a shown overlay bobs, and none while the figure is hidden", () => {
    const renderer = rendered({ accessory: "sleep-z" }, true);
    expect(floating(renderer)).toEqual(["acc-sleep-z"]);
    renderer.render({ ...createDefaultPose(), accessory: "question" });
    expect(floating(renderer)).toEqual(["acc-question"]);
    renderer.setShown(false);
    expect(renderer.container.style.display).toBe("none");
    expect(floating(renderer)).toEqual([]);
    // Drawn while hidden, it still waits.
    renderer.render({ ...createDefaultPose(), accessory: "sparkles" });
    expect(floating(renderer)).toEqual([]);
    renderer.setShown(true);
    expect(renderer.container.style.display).toBe("inline-flex");
    expect(floating(renderer)).toEqual(["acc-sparkles"]);
    renderer.render({ ...createDefaultPose(), accessory: "glasses" });
    expect(floating(renderer)).toEqual([]);
  });

  it("places the shown overlay at the pose's float offset", () => {
    const renderer = rendered({ accessory: "question", overlayOffsetY: -2.5 }, true);
    const offset = (id: string) => part(renderer, id).style.transform;
    expect(offset("acc-question")).toBe("translateY(-2.5px)");
    renderer.render({ ...createDefaultPose(), accessory: "question", overlayOffsetY: -3 });
    expect(offset("acc-question")).toBe("translateY(-3px)");
    expect(offset("acc-sleep-z")).toBe("");
  });

  // This WebKit keeps memory for every custom property value written on an
  // SVG element, for good: an overlay floated through one grew the page by
  // hundreds of megabytes an hour.
  it("over 1,000 frames of a floating overlay writes no custom property on the figure", () => {
    const renderer = new PetRenderer(true);
    const anim = new PetAnimController({ clock: () => 0, random: () => 0.5 });
    const painter = new PetPainter(renderer);
    anim.setState("sleep", 0.05);
    const setProperty = vi.spyOn(CSSStyleDeclaration.prototype, "setProperty");
    const offsets = new Set<string>();
    let written: string[];
    try {
      for (let frame = 1; frame <= 1000; frame++) {
        painter.paint(anim.update(frame / 60, 1 / 60), frame / 60);
        offsets.add(part(renderer, "acc-sleep-z").style.transform);
      }
      written = setProperty.mock.calls.map(([name]) => name);
    } finally {
      setProperty.mockRestore();
    }
    expect(written.filter((name) => name.startsWith("--"))).toEqual([]);
    const declaresCustom = /(^|;)\s*--/;
    const styled = [...renderer.svg.querySelectorAll("[style]")];
    expect(styled.filter((el) => declaresCustom.test(el.getAttribute("style")!))).toEqual([]);
    // The letters did float all the while (a new place for each half pixel).
    expect(offsets.size).toBeGreaterThan(30);
  });
});
