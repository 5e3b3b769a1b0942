// The page and its files come from the asset table embedded in the program.
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { APP_ORIGIN, REPO, startPelko } from "./lib/pelko.mjs";

// What the build embedded: the page project's output.
const DIST = join(REPO, "web", "dist");
const distFile = (path) => readFileSync(join(DIST, path), "utf8");
const styleSheetName = readdirSync(join(DIST, "assets")).find((name) => name.endsWith(".css"));

function readFromPage(pelko, paths) {
  return pelko.run(async (paths) => {
    const out = {};
    for (const path of paths) {
      const response = await fetch(path);
      out[path] = {
        type: response.headers.get("content-type"),
        text: await response.text(),
      };
    }
    return out;
  }, paths);
}

test("the page and its style sheet are served whole from the embedded assets", async (t) => {
  const pelko = await startPelko(t);
  const loaded = await pelko.run(() => ({
    url: location.href,
    sheets: [...document.styleSheets].map((sheet) => ({
      href: sheet.href,
      rules: sheet.cssRules.length,
    })),
    script: document.querySelector('script[type="module"]')?.src,
  }));
  assert.equal(loaded.url, `${APP_ORIGIN}/index.html`);
  const sheetUrl = `${APP_ORIGIN}/assets/${styleSheetName}`;
  const sheet = loaded.sheets.find((s) => s.href === sheetUrl);
  assert.ok(sheet && sheet.rules > 0, `style sheet ${sheetUrl} applied: ${JSON.stringify(loaded)}`);
  assert.match(loaded.script, /^pelko:\/\/app\/assets\/main-[\w-]+\.js$/);

  const read = await readFromPage(pelko, [`/assets/${styleSheetName}`, "/index.html"]);
  assert.equal(read[`/assets/${styleSheetName}`].type, "text/css");
  assert.equal(read[`/assets/${styleSheetName}`].text, distFile(`assets/${styleSheetName}`));
  assert.equal(read["/index.html"].type, "text/html");
  assert.equal(read["/index.html"].text, distFile("index.html"));
});

test("the root and paths that name no asset yield the page", async (t) => {
  const pelko = await startPelko(t);
  const paths = ["/", "/index", "/settings", "/no/such/file.txt"];
  const read = await readFromPage(pelko, paths);
  for (const path of paths) {
    assert.equal(read[path].type, "text/html", path);
    assert.equal(read[path].text, distFile("index.html"), path);
  }

  // Navigating there shows the page too.
  await pelko.session.navigate(`${APP_ORIGIN}/no-such-page`);
  const shown = await pelko.waitFor(
    () => document.querySelector(".pelko-island") && location.href,
    { what: "the page after navigating to an unknown path" },
  );
  assert.equal(shown, `${APP_ORIGIN}/no-such-page`);
});
