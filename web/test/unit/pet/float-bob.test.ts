import { describe, expect, it } from "vitest";
import { PetAnimController } from "../../../src/pet";
import { easeInOut, floatBobOffset } from "../../../src/pet/float-bob";

describe("the overlays' float", () => {
  // ease-in-out is cubic-bezier(0.42, 0, 0.58, 1); values from its parametric form.
  it.each([
    [0, 0],
    [0.1, 0.0198],
    [0.25, 0.1291],
    [0.5, 0.5],
    [0.75, 0.8709],
    [1, 1],
  ])("eases in and out: %f -> %f", (x, y) => {
    expect(easeInOut(x)).toBeCloseTo(y, 3);
  });

  it("rises 4 units half-way through each 2.2 s cycle and is back at its end", () => {
    expect(floatBobOffset(0)).toBeCloseTo(0, 6);
    expect(floatBobOffset(1.1)).toBeCloseTo(-4, 6);
    expect(floatBobOffset(2.2)).toBeCloseTo(0, 6);
    expect(floatBobOffset(0.55)).toBeCloseTo(-2, 6);
    expect(floatBobOffset(2.2 + 0.3)).toBeCloseTo(floatBobOffset(0.3), 6);
    expect(floatBobOffset(1.1 + 0.3)).toBeCloseTo(floatBobOffset(1.1 - 0.3), 6);
  });

  it("starts when an overlay shows, and stays at rest for worn items", () => {
    const anim = new PetAnimController({ random: () => 0.5, clock: () => 0 });
    anim.setAccessory("glasses");
    expect(anim.update(1, 1 / 60).overlayOffsetY).toBe(0);
    anim.setAccessory("question");
    expect(anim.update(2, 1 / 60).overlayOffsetY).toBeCloseTo(0, 6);
    expect(anim.update(3.1, 1 / 60).overlayOffsetY).toBeCloseTo(-4, 6);
    // Another overlay starts its own cycle.
    anim.setAccessory("sparkles");
    expect(anim.update(3.2, 1 / 60).overlayOffsetY).toBeCloseTo(0, 6);
    anim.setAccessory("none");
    expect(anim.update(4, 1 / 60).overlayOffsetY).toBe(0);
  });
});
