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
  },
});
