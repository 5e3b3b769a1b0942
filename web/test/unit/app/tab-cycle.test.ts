import { describe, expect, it } from "vitest";
import { nextControl } from "../../../src/app/tab-cycle";

// Where Tab goes with nothing focused: from where the pointer was last
// pressed, as the web view would go. (The real program's checks always start
// from a focused control.)
describe("Tab with nothing focused in the view", () => {
  document.body.innerHTML = `<div id="view">
      <button id="a">A</button>
      <p id="between">text</p>
      <button id="b"><svg><path id="icon"/></svg></button>
      <button id="c">C</button>
      <p id="after">text</p>
    </div>`;
  const byId = (id: string) => document.getElementById(id)!;
  const controls = ["a", "b", "c"].map(byId);

  it.each([
    // pressed at, backwards, reaches
    ["between", false, "b"],
    ["between", true, "a"],
    ["icon", false, "c"],
    ["icon", true, "a"],
    ["after", false, "a"],
    ["after", true, "c"],
    [null, false, "a"],
    [null, true, "c"],
  ] as const)("pressed at %s, backwards %s: %s", (pressed, backwards, reached) => {
    const from = pressed === null ? null : byId(pressed);
    expect(nextControl(controls, document.body, from, backwards)?.id).toBe(reached);
  });

  it("from a focused control it wraps at either end, whatever was pressed", () => {
    expect(nextControl(controls, byId("c"), byId("between"), false)?.id).toBe("a");
    expect(nextControl(controls, byId("a"), byId("after"), true)?.id).toBe("c");
    expect(nextControl([], byId("a"), null, false)).toBeUndefined();
  });
});
