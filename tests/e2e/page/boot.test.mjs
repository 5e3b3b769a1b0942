// The page boots inside the real program and draws the pet in the island.
import assert from "node:assert/strict";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

test("the page boots and draws the pet inside the island", async (t) => {
  const pelko = await startPelko(t);
  const box = await pelko.waitFor(
    () => {
      const svg = document.querySelector(".pelko-island svg.pelko-pet-svg");
      const rect = svg?.getBoundingClientRect();
      return (
        rect && rect.width > 0 && rect.height > 0 && { width: rect.width, height: rect.height }
      );
    },
    { what: "the pet drawn in the island" },
  );
  assert.ok(box.width > 0 && box.height > 0);
});
