import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  fadedNumbers,
  IslandShadow,
  PILL_SHADOWS,
  pillShadows,
  shadowNumbers,
  type PillLook,
} from "../../../src/island/island-shadow";

const look = (changes: Partial<PillLook> = {}): PillLook => ({
  hovered: false,
  hidden: false,
  emptyOutside: false,
  docking: false,
  ...changes,
});

describe("the pill's shadows", () => {
  it.each([
    ["resting", look(), PILL_SHADOWS.resting, 1],
    ["hovered", look({ hovered: true }), PILL_SHADOWS.hovered, 1],
    ["empty while the pet is out", look({ emptyOutside: true }), PILL_SHADOWS.resting, 0.7],
    [
      "empty and hovered",
      look({ emptyOutside: true, hovered: true }),
      PILL_SHADOWS.emptyHovered,
      0.95,
    ],
    ["docking", look({ emptyOutside: true, docking: true }), PILL_SHADOWS.docking, 0.7],
    ["hidden", look({ hidden: true, emptyOutside: true, docking: true }), [], 0],
  ])("%s: as the style sheet draws them, at the pill's opacity", (_case, pill, specs, opacity) => {
    expect(pillShadows(pill)).toEqual({ specs, opacity });
  });

  it.each([
    ["shown whole", 1, []],
    ["dimmed", 0.7, [860, 8, 200, 44, 22, 0.7]],
    ["not shown", 0, []],
  ])("a pill %s is faded by the host only while it is dimmed", (_case, opacity, numbers) => {
    expect(fadedNumbers({ left: 860, top: 8, width: 200, height: 44 }, 22, opacity)).toEqual(
      numbers,
    );
    expect(fadedNumbers({ left: 860, top: 8, width: 0, height: 44 }, 22, 0.7)).toEqual([]);
  });

  it("are ten numbers a shadow, offset from the pill's box, none for an empty box", () => {
    const box = { left: 860, top: 8, width: 200, height: 44 };
    const numbers = shadowNumbers(box, 22, PILL_SHADOWS.resting, 0.5);
    expect(numbers).toHaveLength(20);
    expect(numbers.slice(0, 9)).toEqual([860, 22, 200, 44, 22, 38, 0, 0, 0]);
    expect(numbers[9]).toBeCloseTo(0.275);
    expect(numbers.slice(10, 19)).toEqual([860, 12, 200, 44, 22, 12, 0, 0, 0]);
    expect(numbers[19]).toBeCloseTo(0.2);
    const mint = shadowNumbers(box, 22, PILL_SHADOWS.docking, 1);
    expect(mint.slice(0, 9)).toEqual([860, 8, 200, 44, 22, 24, 168, 232, 213]);
    expect(mint[9]).toBeCloseTo(0x73 / 255);
    expect(shadowNumbers({ ...box, width: 0 }, 22, PILL_SHADOWS.resting, 1)).toEqual([]);
    expect(shadowNumbers(box, 22, PILL_SHADOWS.resting, 0)).toEqual([]);
  });
});

describe("the pill's shadows as the host is told them", () => {
  let pill: HTMLDivElement;
  let sent: number[][];
  let faded: number[][];
  let shadow: IslandShadow;
  const observed = () => Promise.resolve();
  const resting = (left = 860) =>
    shadowNumbers({ left, top: 8, width: 200, height: 44 }, 22, PILL_SHADOWS.resting, 1);

  beforeEach(() => {
    document.body.className = "";
    pill = document.createElement("div");
    pill.className = "pelko-island";
    pill.style.borderRadius = "22px";
    moveTo(860);
    document.body.replaceChildren(pill);
    sent = [];
    faded = [];
    shadow = new IslandShadow(pill, (message) => {
      if ("shadows" in message) {
        sent.push(message.shadows);
        faded.push(message.faded);
      }
    });
    shadow.start();
  });

  afterEach(() => shadow.dispose());

  /** Places the pill's box at `left`. */
  function moveTo(left: number) {
    pill.getBoundingClientRect = () => ({ left, top: 8, width: 200, height: 44 }) as DOMRect;
  }

  it("tells the shadows at once and again only when they change", async () => {
    expect(sent).toEqual([resting()]);
    shadow.sync();
    window.dispatchEvent(new Event("resize"));
    expect(sent).toHaveLength(1);
    moveTo(850);
    shadow.sync();
    expect(sent).toEqual([resting(), resting(850)]);
    moveTo(840);
    window.dispatchEvent(new Event("resize"));
    expect(sent.at(-1)).toEqual(resting(840));
    pill.dispatchEvent(new MouseEvent("mouseenter"));
    expect(sent.at(-1)!.slice(5, 6)).toEqual([46]);
    pill.dispatchEvent(new MouseEvent("mouseleave"));
    expect(sent.at(-1)).toEqual(resting(840));
    pill.classList.add("island-pop-ripple");
    await observed();
    expect(sent).toHaveLength(5);
  });

  // Its classes and the body's it watches; of leaving the page it is told.
  it.each([
    ["the pill hides while the pet is out", () => pill.classList.add("hidden-outside"), false],
    [
      "a full-screen window hides the layers",
      () => document.body.classList.add("fullscreen-hidden"),
      false,
    ],
    ["the pill leaves the page", () => pill.remove(), true],
  ])("none while %s, and back after", async (_case, hide, told) => {
    hide();
    await observed();
    if (told) shadow.sync();
    expect(sent).toEqual([resting(), []]);
    pill.classList.remove("hidden-outside");
    document.body.classList.remove("fullscreen-hidden");
    document.body.append(pill);
    await observed();
    if (told) shadow.sync();
    expect(sent).toEqual([resting(), [], resting()]);
  });

  it("follows the pill's look as its classes change, the dimmed pill faded by the host", async () => {
    expect(faded).toEqual([[]]);
    pill.classList.add("empty-outside");
    await observed();
    const empty = shadowNumbers(pill.getBoundingClientRect(), 22, PILL_SHADOWS.resting, 0.7);
    expect(sent.at(-1)).toEqual(empty);
    expect(faded.at(-1)).toEqual([860, 8, 200, 44, 22, 0.7]);
    pill.dispatchEvent(new MouseEvent("mouseenter"));
    expect(faded.at(-1)).toEqual([860, 8, 200, 44, 22, 0.95]);
    pill.dispatchEvent(new MouseEvent("mouseleave"));
    pill.classList.add("hidden-outside");
    await observed();
    expect(faded.at(-1)).toEqual([]);
    pill.classList.remove("hidden-outside", "empty-outside");
    await observed();
    expect(faded.at(-1)).toEqual([]);
    pill.classList.add("empty-outside");
    pill.classList.add("docking-ready");
    await observed();
    expect(sent.at(-1)!.slice(5, 9)).toEqual([24, 168, 232, 213]);
  });

  it("taken down, it takes its shadows away and tells nothing more", async () => {
    pill.classList.add("empty-outside");
    await observed();
    shadow.dispose();
    expect(sent.at(-1)).toEqual([]);
    expect(faded.at(-1)).toEqual([]);
    const told = sent.length;
    pill.classList.add("empty-outside");
    pill.dispatchEvent(new MouseEvent("mouseenter"));
    window.dispatchEvent(new Event("resize"));
    await observed();
    expect(sent).toHaveLength(told);
  });
});
