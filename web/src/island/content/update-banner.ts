// The banner that offers a newer release.
import type { UpdateInfo } from "../../services/update-checker";
import { RELEASE_WEB_ORIGIN, RELEASES_PAGE_URL } from "../../services/update-checker";
import { byId, onClick, setText } from "../views/view-context";

/**
 * The release page to open: the feed's own link only when it is an https
 * page on the release site, else the list of releases.
 */
export function releaseLinkFor(url: string | null | undefined): string {
  try {
    const parsed = new URL(url ?? "");
    const site = new URL(RELEASE_WEB_ORIGIN);
    if (parsed.protocol === "https:" && parsed.host === site.host) return parsed.href;
  } catch {
    // Not an address at all.
  }
  return RELEASES_PAGE_URL;
}

/** Shows the banner for an available update; its buttons open the release page or hide it. */
export function showUpdateBanner(root: ParentNode, win: Window, info: UpdateInfo): () => void {
  const banner = byId(root, "pelko-update-banner");
  if (!banner) return () => {};
  setText(root, "pelko-update-text", `Pelko v${info.latestVersion} available!`);
  banner.style.display = "flex";
  const removeOpen = onClick(root, "btn-pelko-update-open", () => {
    if (!info.releaseUrl) return;
    // A new browsing context with no road back: the host hands it to the browser.
    win.open(releaseLinkFor(info.releaseUrl), "_blank", "noopener,noreferrer");
  });
  const removeClose = onClick(root, "btn-pelko-update-close", () => {
    banner.style.display = "none";
  });
  return () => {
    removeOpen();
    removeClose();
  };
}
