import { defineConfig } from "vitest/config";

// Unit tests run in one fixed zone with daylight saving, so day keys and
// midnight roll-overs are checked against a local clock that is not UTC.
process.env.TZ = "Europe/Berlin";

// One page, one module script and one style sheet, named main-<hash>; the
// skin descriptions are copied from public/ unchanged.
export default defineConfig({
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    modulePreload: false,
    cssCodeSplit: false,
    rollupOptions: {
      input: { main: "index.html" },
      output: {
        entryFileNames: "assets/main-[hash].js",
        chunkFileNames: "assets/main-[hash].js",
        assetFileNames: "assets/main-[hash][extname]",
        inlineDynamicImports: true,
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["test/unit/**/*.test.ts"],
    // Limits for the slowest machine the suite must pass on: two cores under
    // heavy load, where booting the whole page in jsdom takes seconds, not
    // the tenth of a second it takes here. No test is paced by these; they
    // only end one that hangs. Tests wait on conditions (fake timers, settled
    // promises), never on the clock.
    testTimeout: 120_000,
    hookTimeout: 120_000,
    teardownTimeout: 60_000,
  },
});
