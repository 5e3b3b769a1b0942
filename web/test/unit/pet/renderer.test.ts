import { describe, expect, it, vi } from "vitest";
import {
  PetAnimController,
  PetPainter,
  PetRenderer,
  createDefaultPose,
  type PetPose,
} from "../../../src/pet";
import { partTransform } from "../../../src/pet/part-transform";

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
    expect(pupil.getAttribute("transform")).toBe("matrix(1,0,0,1,3.5,-1.4)");
    renderer.render({ ...createDefaultPose(), eyeType: "happy", pupilOffsetX: -1 });
    expect(pupil.getAttribute("transform")).toBe("matrix(1,0,0,1,3.5,-1.4)");
    renderer.render({ ...createDefaultPose(), pupilOffsetX: -1 });
    expect(pupil.getAttribute("transform")).toBe("matrix(1,0,0,1,-3.5,0)");
  });
});

describe("PetRenderer layers", () => {
  it("writes transforms in figure units about each layer's own pivot", () => {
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
    const written = (id: string) => part(renderer, id).getAttribute("transform");
    expect(written("pet-body")).toBe(
      partTransform(80, 105, { dy: 16, rotate: 4, scaleX: 1.22, scaleY: 0.72 }),
    );
    expect(written("pet-left-ear")).toBe(partTransform(54, 54, { skewY: 10 }));
    expect(written("pet-right-ear")).toBe(partTransform(106, 54, { rotate: 22, skewY: -10 }));
    expect(written("pet-left-arm")).toBe(partTransform(42, 92, { dx: 6, dy: -12, rotate: -70 }));
    // The feet turn about points mirrored about the figure's middle (x = 80).
    expect(part(renderer, "pet-left-foot").getAttribute("data-pivot")).toBe("63 136");
    expect(part(renderer, "pet-right-foot").getAttribute("data-pivot")).toBe("97 136");
    expect(written("pet-shadow")).toBe(partTransform(80, 147, { scaleX: 0.4, scaleY: 0.4 }));
    expect(part(renderer, "pet-shadow").getAttribute("opacity")).toBe("0.3");
    // A part's move is never written as inline style (see `partTransform`).
    expect(renderer.svg.querySelector("[style*='transform']")).toBeNull();
  });

  it("writes nothing again for a pose that did not change", () => {
    const renderer = new PetRenderer();
    const pose = { ...createDefaultPose(), bodyOffsetY: 2, accessory: "sleep-z" as const };
    renderer.render(pose);
    const observer = new MutationObserver(() => {});
    observer.observe(renderer.svg, { attributes: true, subtree: true });
    renderer.render({ ...pose });
    expect(observer.takeRecords()).toEqual([]);
    renderer.render({ ...pose, bodyOffsetY: 2.5 });
    expect(observer.takeRecords().map((r) => (r.target as Element).id)).toEqual(["pet-body"]);
    observer.disconnect();
  });

  it("never shows feet, tail or shadow in pill mode, whatever the pose", () => {
    const renderer = rendered({ leftFootOffsetY: 5, tailRotate: 20, shadowScale: 2 }, true);
    expect(renderer.container.className).toBe("pelko-pet-container pill-mode");
    for (const id of ["pet-left-foot", "pet-right-foot", "pet-tail", "pet-shadow"]) {
      expect(part(renderer, id).style.display).toBe("none");
      expect(part(renderer, id).getAttribute("transform")).toBeNull();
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
    expect(part(first, "pet-head").getAttribute("transform")).toBeNull();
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
