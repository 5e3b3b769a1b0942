import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PageMeasurer } from "../../../src/app/page-measurer";
import { ShownShapes } from "../../../src/app/shown-shapes";
import type { PaintMessage } from "../../../src/bridge/host-paint";

const SVG_NS = "http://www.w3.org/2000/svg";

let sent: number[][];
let beneath: number[][];
let words: PaintMessage[];
let wake: ReturnType<typeof vi.fn>;
let measurer: PageMeasurer;
let shapes: ShownShapes;
let style: HTMLStyleElement;

/** Gives `el` a layout box, as jsdom has none. */
function place(el: Element, left: number, top: number, width: number, height: number) {
  el.getBoundingClientRect = () =>
    ({ left, top, width, height, right: left + width, bottom: top + height }) as DOMRect;
}

function byId(id: string) {
  return document.getElementById(id)!;
}

/** Lays the bubble out at `left`, `top`: its rounded body and, below its right end, its tail. */
function placeBubble(left: number, top: number) {
  place(byId("bubble"), left, top, 240, 60);
  place(byId("bubble-body"), left, top, 240, 60);
  place(byId("bubble-tail"), left + 196, top + 59, 16, 8);
}

/** Lets the mutation observers speak. */
const observed = () => Promise.resolve();

beforeEach(() => {
  // A browser's computed opacity is never empty; jsdom's is unless declared.
  style = document.createElement("style");
  style.textContent = "body, div, span { opacity: 1; }";
  document.head.append(style);
  document.body.innerHTML =
    '<div id="island-viewport">' +
    '<div id="pill" class="pelko-island" style="border-top-left-radius: 20px">' +
    '<span id="inside"></span></div></div>' +
    '<div id="free-viewport"><div id="bubble" class="pelko-speech-bubble">' +
    '<div id="bubble-body" class="bubble-content" style="border-top-left-radius: 14px"></div>' +
    '<div id="bubble-tail" class="bubble-tail"></div></div></div>' +
    '<div id="panel"></div><script></script>';
  place(byId("pill"), 500, 10.5, 200.2, 40);
  place(byId("inside"), 0, 0, 4000, 4000);
  placeBubble(100, 300);
  place(byId("panel"), 10, 60, 320, 400);
  for (const id of ["island-viewport", "free-viewport"]) place(byId(id), 0, 0, 1920, 1080);
  sent = [];
  beneath = [];
  words = [];
  wake = vi.fn();
  measurer = new PageMeasurer(window, wake);
  shapes = new ShownShapes(
    window,
    (message: PaintMessage) => {
      words.push(message);
      if ("shapes" in message && message.shapes) sent.push(message.shapes);
      if ("beneath" in message && message.beneath) beneath.push(message.beneath.items);
    },
    measurer,
  );
  measurer.start();
  shapes.start();
});

afterEach(() => {
  shapes.dispose();
  measurer.dispose();
  style.remove();
  document.body.removeAttribute("style");
});

const PILL = [499, 9, 203, 43, 21];
const BUBBLE = [100, 300, 240, 60, 14];
const PANEL = [-14, 36, 368, 448, 0];

describe("shown shapes", () => {
  it("tells the boxes of what the layers and the body hold, each with its reach, the pill rounded", () => {
    expect(wake).toHaveBeenCalled();
    expect(measurer.frame()).toBe(Infinity);
    expect(sent).toEqual([[...PANEL, ...PILL, ...BUBBLE]]);
  });

  it("tells the bubble as its rounded body and the arrow of its tail, without the room around them", () => {
    measurer.frame();
    // Each edge of the arrow moved out by half a pixel: its top up, its slanted sides along their normals.
    expect(words.at(-1)).toMatchObject({
      forms: [0, 3, -1.21, -0.5, 17.21, -0.5, 8, 8.71],
      placed: [0, 1, 0, 0, 1, 296, 359],
    });
    // Moved, it keeps its form.
    placeBubble(150.5, 320);
    measurer.invalidate();
    measurer.frame();
    expect(sent.at(-1)).toEqual([...PANEL, ...PILL, 150, 320, 241, 60, 14]);
    expect(words.at(-1)).not.toHaveProperty("forms");
    expect(words.at(-1)).toMatchObject({ placed: [0, 1, 0, 0, 1, 346.5, 379] });
  });

  it.each([
    ["a bubble not displayed", "bubble", "display: none", false],
    ["a bubble at opacity 0", "bubble", "opacity: 0", false],
    ["a nearly transparent bubble", "bubble", "opacity: 0.01", false],
    ["a bubble of visibility hidden", "bubble", "visibility: hidden", false],
    ["a bubble's body of no size", "bubble-body", "width: 0", false],
    ["a bubble whose layer is at opacity 0", "free-viewport", "opacity: 0", false],
    ["a bubble whose layer is not displayed", "free-viewport", "display: none", false],
    ["a body at opacity 0", "body", "opacity: 0", false],
    ["a half transparent bubble", "bubble", "opacity: 0.5", true],
  ])("what shows: %s", async (_case, id, declaration, shown) => {
    measurer.frame();
    const el = id === "body" ? document.body : byId(id);
    el.setAttribute("style", declaration);
    if (declaration === "width: 0") place(el, 100, 300, 0, 60);
    await observed();
    measurer.frame();
    const last = sent.at(-1)!;
    if (id === "body") expect(last).toEqual([]);
    else expect(last).toEqual(shown ? [...PANEL, ...PILL, ...BUBBLE] : [...PANEL, ...PILL]);
  });

  it("measures again only when something may have changed, and tells only a change", async () => {
    measurer.frame();
    const bubble = byId("bubble");
    // Moved without a word: nothing looks...
    placeBubble(110, 300);
    expect(measurer.frame()).toBe(Infinity);
    expect(sent).toHaveLength(1);
    // ...until a class changes.
    bubble.className = "pelko-speech-bubble visible";
    await observed();
    expect(wake).toHaveBeenCalled();
    measurer.frame();
    expect(sent.at(-1)).toEqual([...PANEL, ...PILL, 110, 300, 240, 60, 14]);
    // Looked at again, unchanged: not told.
    bubble.className = "pelko-speech-bubble";
    await observed();
    measurer.frame();
    expect(sent).toHaveLength(2);
    // Ends, resizes, things added and taken away are looked at.
    placeBubble(120, 300);
    byId("pill").dispatchEvent(new Event("transitionend", { bubbles: true }));
    measurer.frame();
    expect(sent.at(-1)).toEqual([...PANEL, ...PILL, 120, 300, 240, 60, 14]);
    placeBubble(130, 300);
    window.dispatchEvent(new Event("resize"));
    measurer.frame();
    expect(sent.at(-1)).toEqual([...PANEL, ...PILL, 130, 300, 240, 60, 14]);
    const star = document.createElement("div");
    place(star, 50, 50, 20, 20);
    byId("free-viewport").append(star);
    await observed();
    measurer.frame();
    expect(sent.at(-1)).toEqual([...PANEL, ...PILL, 130, 300, 240, 60, 14, 26, 26, 68, 68, 0]);
    // What was added is watched like the rest.
    star.style.display = "none";
    await observed();
    measurer.frame();
    expect(sent.at(-1)).toEqual([...PANEL, ...PILL, 130, 300, 240, 60, 14]);
    bubble.remove();
    byId("panel").remove();
    await observed();
    measurer.frame();
    expect(sent.at(-1)).toEqual(PILL);
    expect(sent).toHaveLength(7);
  });

  it("measures every frame while an animation runs on one of the things", () => {
    measurer.frame();
    const pill = byId("pill");
    let running = [{}];
    pill.getAnimations = () => running as Animation[];
    pill.dispatchEvent(new Event("transitionrun"));
    place(pill, 450, 10, 300, 40);
    expect(measurer.frame()).toBe(0);
    place(pill, 400, 10, 400, 40);
    expect(measurer.frame()).toBe(0);
    expect(sent.slice(1).map((s) => s.slice(5, 8))).toEqual([
      [449, 9, 302],
      [399, 9, 402],
    ]);
    running = [];
    expect(measurer.frame()).toBe(Infinity);
    expect(sent).toHaveLength(3);
  });

  it("taken down, it is woken by nothing and tells nothing more", async () => {
    measurer.frame();
    shapes.dispose();
    measurer.frame();
    wake.mockClear();
    const told = words.length;
    byId("bubble").style.opacity = "0";
    byId("free-viewport").append(document.createElement("div"));
    window.dispatchEvent(new Event("resize"));
    await observed();
    expect(wake).not.toHaveBeenCalled();
    measurer.invalidate();
    measurer.frame();
    expect(words).toHaveLength(told);
  });
});

describe("shown shapes of the free pet", () => {
  /** A free pet's container holding a figure of the given drawn layers. */
  function freePet(parts: [id: string, left: number, top: number, w: number, h: number][]) {
    const container = document.createElement("div");
    container.className = "pelko-pet-container full-mode";
    place(container, 0, 0, 1000, 1000);
    const svg = document.createElementNS(SVG_NS, "svg");
    svg.append(document.createElementNS(SVG_NS, "defs"));
    for (const [id, left, top, w, h] of parts) {
      const part = document.createElementNS(SVG_NS, id === "pet-shadow" ? "ellipse" : "g");
      part.id = id;
      place(part, left, top, w, h);
      svg.append(part);
    }
    container.append(svg);
    byId("free-viewport").replaceChildren(container);
    return { container, part: (id: string) => svg.querySelector<SVGElement>(`#${id}`)! };
  }

  it("is told part by part, its round parts rounded, hidden parts left out, its ground shadow painted beneath", async () => {
    const pet = freePet([
      ["pet-shadow", 100, 490, 80, 10],
      ["pet-body", 100, 400, 80, 90.5],
      ["pet-left-arm", 90, 420, 12, 30],
      ["acc-winter-hat", 110, 360, 60, 40],
    ]);
    pet.part("acc-winter-hat").style.display = "none";
    byId("panel").remove();
    await observed();
    measurer.frame();
    expect(sent.at(-1)).toEqual([...PILL, ...[97, 397, 86, 97, 43], ...[87, 417, 18, 36, 0]]);
    // An ellipse in the figure's shadow colour, at the opacity the pose gives it
    // (in grey levels), told in the same word as the shapes.
    expect(beneath).toEqual([[140, 495, 40, 5, 45, 62, 54, 41 / 255, 0]]);
    expect(words.at(-1)).toHaveProperty("shapes");
    expect(words.at(-1)).toHaveProperty("beneath");
    pet.part("pet-shadow").style.opacity = "0.5";
    await observed();
    measurer.frame();
    expect(beneath.at(-1)).toEqual([140, 495, 40, 5, 45, 62, 54, 20 / 255, 0]);
    // Moved by less than half a pixel and a fraction of a grey level, it is not told again.
    const told = words.length;
    place(pet.part("pet-shadow"), 100.1, 490.1, 80.1, 10.2);
    pet.part("pet-shadow").style.opacity = "0.501";
    await observed();
    measurer.frame();
    expect(words.length).toBe(told);
    pet.container.style.display = "none";
    await observed();
    measurer.frame();
    expect(sent.at(-1)).toEqual(PILL);
    expect(beneath.at(-1)).toEqual([]);
  });

  it("follows its parts as the figure moves them, the container standing still", async () => {
    const pet = freePet([
      ["pet-body", 100, 400, 80, 90],
      ["pet-left-arm", 90, 420, 12, 30],
      ["acc-winter-hat", 110, 360, 60, 40],
    ]);
    pet.part("acc-winter-hat").style.display = "none";
    await observed();
    measurer.frame();
    const before = sent.length;
    // The arm waves; the hat goes on.
    place(pet.part("pet-left-arm"), 70, 400, 30, 12);
    pet.part("pet-left-arm").setAttribute("transform", "rotate(-90)");
    pet.part("acc-winter-hat").style.display = "inline";
    await observed();
    measurer.frame();
    expect(sent).toHaveLength(before + 1);
    expect(sent.at(-1)).toEqual([
      ...PANEL,
      ...PILL,
      ...[97, 397, 86, 96, 43],
      ...[67, 397, 36, 18, 0],
      ...[107, 357, 66, 46, 0],
    ]);
  });
});
