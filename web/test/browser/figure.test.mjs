// The pet's figure as the browser lays it out: shapes stay inside the areas
// their layers are drawn for.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, useBrowser } from "./harness.mjs";

const shared = useBrowser();

describe("the pet figure", () => {
  it("keeps the tail on the right flank, below the arms' reach and above the feet", async () => {
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
    });
    const box = await page.evaluate(() => {
      // A shown copy: the roaming figure is not laid out while the pet is in the island.
      const figure = document.querySelector(".full-mode svg").cloneNode(true);
      figure.style.cssText = "position: fixed; display: block; width: 160px; height: 160px";
      document.body.append(figure);
      const b = figure.querySelector("#pet-tail path").getBBox();
      return { left: b.x, top: b.y, right: b.x + b.width, bottom: b.y + b.height };
    });
    // Figure units, as the path is drawn (the stroke reaches 1.75 further).
    assert.ok(box.left >= 121.9 && box.right <= 140.1, `x ${box.left}..${box.right}`);
    assert.ok(box.top >= 100.9 && box.bottom <= 120.1, `y ${box.top}..${box.bottom}`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
