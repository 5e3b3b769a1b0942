import { describe, expect, it, vi } from "vitest";
import { releaseLinkFor, showUpdateBanner } from "../../../src/island/content/update-banner";
import { slotsMarkup } from "../../../src/island/content/markup";
import { RELEASES_PAGE_URL } from "../../../src/services/update-checker";

const RELEASE = "https://github.com/pelko-app/pelko/releases/tag/v0.3.0";

describe("the release link the banner opens", () => {
  it.each([
    [RELEASE, RELEASE],
    ["http://github.com/pelko-app/pelko/releases/tag/v0.3.0", RELEASES_PAGE_URL],
    ["https://github.com.evil.example/x", RELEASES_PAGE_URL],
    ["https://evil.example/?https://github.com/", RELEASES_PAGE_URL],
    ["javascript:alert(1)", RELEASES_PAGE_URL],
    ["data:text/html,<script>alert(1)</script>", RELEASES_PAGE_URL],
    ["file:///etc/passwd", RELEASES_PAGE_URL],
    ["not a url", RELEASES_PAGE_URL],
    ["", RELEASES_PAGE_URL],
  ])("%s opens %s", (given, opened) => {
    expect(releaseLinkFor(given)).toBe(opened);
  });
});

describe("the update banner", () => {
  it("shows the version as text and opens the page in a new browsing context", () => {
    const root = document.createElement("div");
    root.innerHTML = slotsMarkup();
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    showUpdateBanner(root, window, {
      available: true,
      currentVersion: "0.2.4.1",
      latestVersion: "<b>0.3.0</b>",
      releaseUrl: "javascript:alert(1)",
      releaseNotes: "",
    });
    const banner = root.querySelector<HTMLElement>("#pelko-update-banner")!;
    expect(banner.style.display).toBe("flex");
    expect(root.querySelector("#pelko-update-text")!.textContent).toBe(
      "Pelko v<b>0.3.0</b> available!",
    );
    expect(banner.querySelector("b")).toBeNull();
    root.querySelector<HTMLElement>("#btn-pelko-update-open")!.click();
    expect(open).toHaveBeenCalledWith(RELEASES_PAGE_URL, "_blank", "noopener,noreferrer");
    root.querySelector<HTMLElement>("#btn-pelko-update-close")!.click();
    expect(banner.style.display).toBe("none");
  });
});
