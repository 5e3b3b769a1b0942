// How the page is drawn, chosen at start: PELKO_RENDERING forces a path, else
// the desktop's GL decides. The sandbox's Xvfb has only Mesa's software
// rasterizer, so the automatic choice here is always the path without
// compositing. The program says once on stderr (the driver's log) which path it
// took, and tells the page; without compositing, also whether the desktop
// blends the soft looks it paints beside the page.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";
import { composited } from "./lib/screen.mjs";

const AUTOMATIC = /^pelko: drawing the page without compositing \(software GL: llvmpipe \(.*\)\)$/;
const TRANSLUCENCY = composited
  ? "pelko: a compositing manager runs: soft shadows, the music's glow and its dots are drawn"
  : "pelko: no compositing manager: soft shadows, the music's glow and its dots are left out, as the desktop cannot blend them";

test("the rendering switch picks the path, and the program says which", async (t) => {
  const cases = [
    { value: undefined, lines: [AUTOMATIC, TRANSLUCENCY], rendering: "software" },
    {
      value: "composited",
      lines: ["pelko: drawing the page with compositing (forced by PELKO_RENDERING)"],
      rendering: "composited",
    },
    {
      value: "software",
      lines: [
        "pelko: drawing the page without compositing (forced by PELKO_RENDERING)",
        TRANSLUCENCY,
      ],
      rendering: "software",
    },
    {
      value: "fast",
      lines: [
        'pelko: PELKO_RENDERING="fast" is not one of auto, composited, software; choosing automatically',
        AUTOMATIC,
        TRANSLUCENCY,
      ],
      rendering: "software",
    },
  ];
  for (const { value, lines, rendering } of cases) {
    await t.test(`PELKO_RENDERING=${value ?? "(unset)"}`, async (t) => {
      const pelko = await startPelko(t, { env: { PELKO_RENDERING: value } });
      assert.equal(await pelko.run(() => window.__PELKO_INTERNALS__.rendering), rendering);
      const said = readFileSync(join(pelko.home.home, "driver.log"), "utf8")
        .split("\n")
        .filter((line) => line.startsWith("pelko: "));
      assert.equal(said.length, lines.length, said.join("\n"));
      lines.forEach((line, i) =>
        line instanceof RegExp ? assert.match(said[i], line) : assert.equal(said[i], line),
      );
    });
  }
});
