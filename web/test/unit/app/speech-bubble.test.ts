import { describe, expect, it } from "vitest";
import { SpeechBubble } from "../../../src/app/speech-bubble";

describe("speech bubble", () => {
  it.each([
    // pet x, pet y, left, top
    [400, 600, 250, 532],
    [100, 600, 190, 532],
    [400, 100, 250, 200],
    [20, 20, 110, 120],
  ])("beside a pet at (%i, %i) sits at (%i, %i)", (x, y, left, top) => {
    const bubble = new SpeechBubble(document);
    bubble.updatePosition(x, y);
    expect([bubble.el.style.left, bubble.el.style.top]).toEqual([`${left}px`, `${top}px`]);
  });

  it("shows outside text as plain text", () => {
    const bubble = new SpeechBubble(document);
    bubble.start();
    bubble.say("<img src=x onerror=alert(1)>");
    expect(bubble.el.querySelector("img")).toBeNull();
    expect(bubble.el.textContent).toBe("<img src=x onerror=alert(1)>");
    expect(bubble.el.classList.contains("visible")).toBe(true);
    bubble.dispose();
  });
});
