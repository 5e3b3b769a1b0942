import { describe, expect, it, vi } from "vitest";
import { SHELF_ACTIVITY, clipPreview } from "../../../src/island/views/drawers";
import { describePath } from "../../../src/island/views/shelf-files";
import { click, settle, startContent, type, useIslandContent } from "./drawer-fixture";

useIslandContent();

const SHELF_KEY = "pelko_notch_shelf_v1";
const MEMO_KEY = "pelko_quick_memo_v1";

const shelfNames = ($$: ReturnType<typeof startContent>["$$"]) =>
  $$(".shelf-list .shelf-file-name").map((el) => el.textContent);
const onStack = (services: ReturnType<typeof startContent>["services"]) =>
  services.activityManager.getStack().some((item) => item.id === SHELF_ACTIVITY.id);

describe("shelf paths", () => {
  it.each([
    ["/home/me/.bashrc", ".bashrc", "FILE"],
    ["/home/me/a.tar.gz", "a.tar.gz", "GZ"],
    ["/tmp/x.jpeg2000", "x.jpeg2000", "JPEG2"],
    ["C:\\Users\\me\\Report.final.PDF", "Report.final.PDF", "PDF"],
    ["C:\\Users\\me/mixed\\notes.md", "notes.md", "MD"],
    ["/home/me/README", "README", "FILE"],
    ["/home/me/photos/", "/home/me/photos/", "FILE"],
    ["D:\\photos\\", "D:\\photos\\", "FILE"],
  ])("%s → %s, %s", (path, name, ext) => {
    expect(describePath(path)).toEqual({ name, ext });
  });
});

describe("the file shelf", () => {
  it("keeps the last 12 of 15 dropped files, the last first, and awards 3 XP once", async () => {
    const { host, services, $, $$, requested } = startContent();
    const paths = Array.from({ length: 15 }, (_, i) => ` /data/file-${i + 1}.txt `);
    const xpBefore = services.gamificationManager.getStats().totalXP;
    host.push("notch-files-dropped", paths);

    const expected = Array.from({ length: 12 }, (_, i) => `file-${15 - i}.txt`);
    expect(shelfNames($$)).toEqual(expected);
    const stored = JSON.parse(localStorage.getItem(SHELF_KEY)!);
    expect(stored.map((f: { path: string }) => f.path)).toEqual(
      expected.map((name) => `/data/${name}`),
    );
    expect(stored[0]).toEqual({
      path: "/data/file-15.txt",
      name: "file-15.txt",
      ext: "TXT",
      addedAt: Date.now(),
    });
    expect(services.gamificationManager.getStats().totalXP - xpBefore).toBe(3);
    expect(services.dailyProductivity.getTodayStats().xpEarned).toBe(3);
    expect($("#shelf-count-top").textContent).toBe("12");
    expect($("#shelf-count-top").style.display).toBe("inline-flex");
    expect($("#btn-tools-shelf").textContent).toBe("File Shelf (12)");
    expect(requested.at(-1)).toBe("shelf");
  });

  it("a path already shelved is not added again, yet the drop still counts and opens the shelf", () => {
    const { host, services, $$ } = startContent();
    host.push("notch-files-dropped", ["/a/one.txt"]);
    services.activityManager.remove(SHELF_ACTIVITY.id);
    host.push("notch-files-dropped", ["/a/one.txt", "", "   "]);
    expect(shelfNames($$)).toEqual(["one.txt"]);
    expect(services.dailyProductivity.getTodayStats().xpEarned).toBe(6);
    expect(onStack(services)).toBe(true);
  });

  it.each([
    ["an empty shelf closes", [], false],
    ["a shelf with files stays", ["/a/kept.txt"], true],
  ])("a drag that leaves without dropping: %s", (_, files, stays) => {
    const { host, services, $ } = startContent();
    if (files.length) host.push("notch-files-dropped", files);
    host.push("notch-drag-enter", ["/a/new.txt"]);
    expect($("#shelf-drop-zone").classList.contains("drag-active")).toBe(true);
    expect(onStack(services)).toBe(true);
    host.push("notch-drag-leave", null);
    expect($("#shelf-drop-zone").classList.contains("drag-active")).toBe(false);
    expect(onStack(services)).toBe(stays);
  });

  it("a drop with no files awards nothing but still shows the shelf", () => {
    const { host, services } = startContent();
    host.push("notch-files-dropped", []);
    host.push("notch-files-dropped", null);
    expect(services.dailyProductivity.getTodayStats().xpEarned).toBe(0);
    expect(onStack(services)).toBe(true);
  });

  it("a new drag brings the shelf back after Escape left its item on the stack", () => {
    const { host, content, requested } = startContent();
    host.push("notch-drag-enter", []);
    host.push("notch-files-dropped", ["/a/one.txt"]);
    content.showSlot("idle");
    requested.length = 0;
    host.push("notch-drag-enter", []);
    expect(requested).toEqual(["shelf"]);
  });

  it.each([
    ["text that is not JSON", "{oops", []],
    ["a record instead of a list", '{"path":"/a.txt"}', []],
    [
      "entries without a string path are dropped, missing names rebuilt",
      '[1, null, "x", {"name":"a"}, {"path":5}, {"path":"/a/b.txt"}, {"path":"/c/d.md","name":"Dee","ext":"MD","addedAt":7}]',
      [
        { path: "/a/b.txt", name: "b.txt", ext: "TXT", addedAt: 0 },
        { path: "/c/d.md", name: "Dee", ext: "MD", addedAt: 7 },
      ],
    ],
  ])("a stored shelf with %s loads without throwing", (_, stored, files) => {
    localStorage.setItem(SHELF_KEY, stored);
    const { content, $$ } = startContent();
    expect(content.drawers.shelfFiles).toEqual(files);
    expect(shelfNames($$)).toEqual(files.map((f) => f.name));
  });

  it("rows escape paths and names, and their buttons open, reveal, copy and remove", async () => {
    const { host, $$, calls, written } = startContent();
    const odd = `/tmp/"quoted" & <b>bold</b>.txt`;
    host.push("notch-files-dropped", ["/a/plain.txt", odd]);
    const name = $$(".shelf-file-name")[0];
    expect(name.title).toBe(odd);
    expect(name.querySelector("b")).toBeNull();

    const button = (act: string, idx: number) =>
      $$(`.shelf-mini-btn[data-act="${act}"]`).find((b) => b.dataset.idx === String(idx))!;
    click(button("open", 0));
    click(button("reveal", 1));
    expect(calls("open_shelf_file")).toEqual([{ path: odd }]);
    expect(calls("reveal_shelf_file")).toEqual([{ path: "/a/plain.txt" }]);

    const copy = button("copy", 1);
    click(copy);
    await settle();
    expect(written).toEqual(["/a/plain.txt"]);
    expect(copy.textContent).toBe("Copied");
    vi.advanceTimersByTime(1200);
    expect(copy.textContent).toBe("Copy Path");

    click(button("remove", 0));
    click(button("remove", 0));
    expect(shelfNames($$)).toEqual([]);
    expect($$("#shelf-empty-state")[0].style.display).toBe("block");
    expect(JSON.parse(localStorage.getItem(SHELF_KEY)!)).toEqual([]);
  });

  it("a refused copy leaves the button as it was", async () => {
    const { host, $, clipboard } = startContent();
    host.push("notch-files-dropped", ["/a/plain.txt"]);
    clipboard.refuse = true;
    click($('.shelf-mini-btn[data-act="copy"]'));
    await settle();
    expect($('.shelf-mini-btn[data-act="copy"]').textContent).toBe("Copy Path");
  });

  it("the close button takes the shelf item off the stack; Clear All empties the shelf", () => {
    const { host, services, $, $$ } = startContent();
    host.push("notch-files-dropped", ["/a/one.txt"]);
    click($("#btn-shelf-clear"));
    expect(shelfNames($$)).toEqual([]);
    expect($("#shelf-count-top").style.display).toBe("none");
    expect(onStack(services)).toBe(true);
    click($("#btn-shelf-close"));
    expect(onStack(services)).toBe(false);
  });
});

describe("the clipboard list", () => {
  it("shows one line cut to 80 characters, copies the full text, and clear keeps pinned", async () => {
    const { host, $, $$, written } = startContent();
    const long = `first line\n\n\tsecond   line ${"x".repeat(100)}`;
    host.push("clipboard-copied", "keep me");
    host.push("clipboard-copied", long);
    host.push("clipboard-copied", "drop me");
    expect($("#btn-tools-clipboard").textContent).toBe("Clipboard History (3)");

    const row = (text: string) =>
      $$("#clipboard-list .shelf-item").find(
        (r) => r.querySelector("[title]")!.getAttribute("title") === text,
      )!;
    const shown = row(long).querySelector(".shelf-file-name")!.textContent!;
    expect(shown).toBe(clipPreview(long));
    expect(shown).toHaveLength(80);
    expect(shown.startsWith("first line second line xx")).toBe(true);

    const copy = row(long).querySelector<HTMLElement>('[data-clip-act="copy"]')!;
    click(copy);
    await settle();
    expect(written).toEqual([long.trim()]);
    expect(copy.textContent).toBe("Copied");
    vi.advanceTimersByTime(1100);
    expect(copy.textContent).toBe("Copy");

    click(row("keep me").querySelector('[data-clip-act="pin"]')!);
    expect(row("keep me").classList.contains("pinned-clip")).toBe(true);
    expect($$("#clipboard-list .shelf-item")[0]).toBe(row("keep me"));
    click($("#btn-clipboard-clear"));
    expect($$("#clipboard-list .shelf-file-name").map((el) => el.textContent)).toEqual(["keep me"]);
    click(row("keep me").querySelector('[data-clip-act="del"]')!);
    expect($("#clipboard-empty-state").style.display).toBe("block");
  });

  it("draws a stored entry that has no id, and its buttons still work", () => {
    localStorage.setItem(
      "pelko_clipboard_history_v1",
      JSON.stringify([{ text: "saved before", pinned: true, copiedAt: 5 }]),
    );
    const { $, $$ } = startContent();
    expect($$("#clipboard-list .shelf-file-name").map((el) => el.textContent)).toEqual([
      "saved before",
    ]);
    click($('#clipboard-list [data-clip-act="del"]'));
    expect($("#clipboard-empty-state").style.display).toBe("block");
  });
});

describe("the quick memo", () => {
  it("saves as typed, counts characters, and clear removes the stored note", () => {
    const { content, $ } = startContent();
    content.showSlot("memo");
    const memo = $<HTMLTextAreaElement>("#memo-textarea");
    expect($("#memo-char-count").textContent).toBe("0 chars");
    type(memo, "buy milk");
    expect(localStorage.getItem(MEMO_KEY)).toBe("buy milk");
    expect($("#memo-char-count").textContent).toBe("8 chars");

    memo.value = "unsaved edit";
    content.showSlot("memo");
    expect(memo.value).toBe("buy milk");
    vi.advanceTimersByTime(120);
    expect(document.activeElement).toBe(memo);

    click($("#btn-memo-clear"));
    expect(localStorage.getItem(MEMO_KEY)).toBeNull();
    content.showSlot("memo");
    expect(memo.value).toBe("");
    expect($("#memo-char-count").textContent).toBe("0 chars");
  });

  it("copy writes the note and confirms for 1.2 s", async () => {
    const { content, $, written } = startContent();
    localStorage.setItem(MEMO_KEY, "a note");
    content.showSlot("memo");
    click($("#btn-memo-copy"));
    await settle();
    expect(written).toEqual(["a note"]);
    expect($("#btn-memo-copy").textContent).toBe("Copied");
    vi.advanceTimersByTime(1200);
    expect($("#btn-memo-copy").textContent).toBe("Copy");
  });
});
