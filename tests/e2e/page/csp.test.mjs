// The page's content security policy, enforced by the web view of the program.
import assert from "node:assert/strict";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

// A width × height 24-bit BMP, all black.
function bmpDataUrl(width, height) {
  const rowBytes = Math.ceil((width * 3) / 4) * 4;
  const file = Buffer.alloc(54 + rowBytes * height);
  file.write("BM", 0, "latin1");
  file.writeUInt32LE(file.length, 2);
  file.writeUInt32LE(54, 10); // pixel data offset
  file.writeUInt32LE(40, 14); // info header size
  file.writeInt32LE(width, 18);
  file.writeInt32LE(height, 22);
  file.writeUInt16LE(1, 26); // planes
  file.writeUInt16LE(24, 28); // bits per pixel
  file.writeUInt32LE(rowBytes * height, 34);
  return `data:image/bmp;base64,${file.toString("base64")}`;
}

// Runs one attempt in the page; answers the directives it violated and
// whether the blocked thing happened anyway.
function attempt(pelko, kind, arg) {
  return pelko.run(
    (kind, arg) =>
      new Promise((resolve) => {
        const violations = [];
        const outcome = { ran: false, violations };
        document.addEventListener("securitypolicyviolation", (event) =>
          violations.push({
            directive: event.effectiveDirective,
            blocked: event.blockedURI,
          }),
        );
        window.__e2eRan = false;
        const settle = () => setTimeout(() => resolve({ ...outcome, ran: window.__e2eRan }), 200);
        if (kind === "inline script") {
          const script = document.createElement("script");
          script.textContent = "window.__e2eRan = true;";
          document.head.append(script);
          settle();
        } else if (kind === "inline handler") {
          const image = document.createElement("img");
          image.setAttribute("onerror", "window.__e2eRan = true;");
          image.src = "data:image/png;base64,bm90IGFuIGltYWdl";
          document.body.append(image);
          setTimeout(() => image.remove(), 150);
          settle();
        } else if (kind === "fetch") {
          fetch(arg)
            .then(
              () => (outcome.fetched = true),
              (error) => (outcome.refused = error.name),
            )
            .finally(settle);
        } else if (kind === "image") {
          const image = new Image();
          image.onload = () => {
            outcome.size = [image.naturalWidth, image.naturalHeight];
            settle();
          };
          image.onerror = () => {
            outcome.failed = true;
            settle();
          };
          image.src = arg;
        }
      }),
    kind,
    arg,
  );
}

test("the policy blocks inline script and outside hosts and allows data: images", async (t) => {
  const pelko = await startPelko(t);

  for (const [kind, directive] of [
    ["inline script", "script-src-elem"],
    ["inline handler", "script-src-attr"],
  ]) {
    const outcome = await attempt(pelko, kind);
    assert.equal(outcome.ran, false, `${kind} must not run`);
    assert.deepEqual(
      outcome.violations.map((v) => v.directive),
      [directive],
      kind,
    );
  }

  const outside = await attempt(pelko, "fetch", "https://outside.example/data.json");
  assert.equal(outside.fetched, undefined, "a fetch to an outside host is refused");
  assert.equal(outside.refused, "TypeError");
  assert.deepEqual(outside.violations, [
    { directive: "connect-src", blocked: "https://outside.example/data.json" },
  ]);

  const outsideImage = await attempt(pelko, "image", "https://outside.example/picture.png");
  assert.equal(outsideImage.failed, true);
  assert.deepEqual(outsideImage.violations, [
    { directive: "img-src", blocked: "https://outside.example/picture.png" },
  ]);

  const bmp = await attempt(pelko, "image", bmpDataUrl(3, 2));
  assert.deepEqual(bmp.size, [3, 2], "a data: BMP image loads");
  assert.deepEqual(bmp.violations, []);
});
