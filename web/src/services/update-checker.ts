// Asks the release feed whether a newer version exists.
import type { AppBridge } from "../bridge/app-bridge";
import type { Bus } from "../bus/event-bus";
import { afterMs } from "../lifecycle/timeouts";
import { Feature } from "../lifecycle/feature";
import {
  RELEASE_API_ORIGIN,
  RELEASE_MEDIA_TYPE,
  RELEASE_REPO,
  RELEASE_WEB_ORIGIN,
  STORE_PRODUCT_URL,
} from "./outside-services";
import { isRecord } from "./stored-fields";

export { RELEASE_REPO, RELEASE_WEB_ORIGIN, RELEASES_PAGE_URL } from "./outside-services";

export interface UpdateInfo {
  available: boolean;
  currentVersion: string;
  latestVersion: string;
  releaseUrl: string;
  releaseNotes: string;
  publishedAt?: string;
  isStoreManaged?: boolean;
}

export interface UpdateCheckerEvents {
  "app:update-available": UpdateInfo;
}

/** What the checker needs from outside; tests hand in their own. */
export interface UpdateCheckerOptions {
  fetch?: typeof fetch;
  apiOrigin?: string;
  webOrigin?: string;
}

/** The front end's own version, compared with the latest release. */
export const CURRENT_VERSION = "0.2.4.1";
const SILENT_CHECK_DELAY_MS = 5000;

/**
 * 1 when `a` is the later version, −1 when `b` is, 0 when they are equal.
 * Each dot-separated part counts by its leading integer (rc1 and a missing part count 0).
 */
export function compareSemver(a: string, b: string): number {
  const partsA = a.split(".");
  const partsB = b.split(".");
  for (let i = 0; i < Math.max(partsA.length, partsB.length); i++) {
    const x = parseInt(partsA[i] ?? "", 10) || 0;
    const y = parseInt(partsB[i] ?? "", 10) || 0;
    if (x !== y) return x > y ? 1 : -1;
  }
  return 0;
}

const bareVersion = (tag: string) => tag.replace(/^[vV]/, "").trim();

/** Looks for a newer release of the program: once quietly after load, once for the island. */
export class UpdateChecker extends Feature {
  private readonly doFetch: typeof fetch;
  private readonly apiOrigin: string;
  private readonly releasesPage: string;
  private readonly releaseHost: string;

  constructor(
    readonly bus: Bus<UpdateCheckerEvents>,
    readonly bridge: AppBridge,
    options: UpdateCheckerOptions = {},
  ) {
    super();
    this.doFetch = options.fetch ?? ((input, init) => fetch(input, init));
    this.apiOrigin = options.apiOrigin ?? RELEASE_API_ORIGIN;
    const webOrigin = options.webOrigin ?? RELEASE_WEB_ORIGIN;
    this.releasesPage = `${webOrigin}/${RELEASE_REPO}/releases`;
    this.releaseHost = new URL(webOrigin).host;
  }

  override start(): void {
    this.own(afterMs(SILENT_CHECK_DELAY_MS, () => void this.checkSilently()));
  }

  /** Rejects on a network error, an unreadable answer or a status other than success and 404. */
  async checkForUpdates(): Promise<UpdateInfo> {
    if (await this.bridge.isStorePackage()) {
      return {
        available: false,
        currentVersion: CURRENT_VERSION,
        latestVersion: CURRENT_VERSION,
        releaseUrl: STORE_PRODUCT_URL,
        releaseNotes: "Pelko Microsoft Store tərəfindən avtomatik idarə olunur və yenilənir.",
        isStoreManaged: true,
      };
    }

    const url = new URL(`/repos/${RELEASE_REPO}/releases/latest`, this.apiOrigin);
    const response = await this.doFetch(url.toString(), {
      credentials: "omit",
      headers: { Accept: RELEASE_MEDIA_TYPE },
    });
    if (response.status === 404) {
      // The repository has no release yet.
      return {
        available: false,
        currentVersion: CURRENT_VERSION,
        latestVersion: CURRENT_VERSION,
        releaseUrl: this.releasesPage,
        releaseNotes: "Pelko ən son versiyadadır.",
      };
    }
    if (!response.ok) throw new Error(`Update check failed: HTTP ${response.status}`);
    const release: unknown = await response.json();
    if (!isRecord(release)) throw new Error("Update check failed: unreadable release");

    const text = (value: unknown) => (typeof value === "string" ? value : "");
    const latest = bareVersion(text(release.tag_name));
    return {
      available: compareSemver(latest, bareVersion(CURRENT_VERSION)) > 0,
      currentVersion: CURRENT_VERSION,
      latestVersion: latest,
      releaseUrl: this.trustedReleaseUrl(release.html_url),
      releaseNotes: text(release.body),
      publishedAt: text(release.published_at),
    };
  }

  /**
   * The feed's link opens in the user's browser from the update banner, so
   * only an https page on the code-hosting site is taken; anything else
   * (another host, javascript:, a relative path) gives the releases page.
   */
  private trustedReleaseUrl(value: unknown): string {
    if (typeof value !== "string" || value === "") return this.releasesPage;
    try {
      const url = new URL(value);
      if (url.protocol === "https:" && url.host === this.releaseHost) return url.toString();
    } catch {
      // Not a URL.
    }
    return this.releasesPage;
  }

  /** Like checkForUpdates, but never fails (null instead) and announces an available update. */
  async checkSilently(): Promise<UpdateInfo | null> {
    try {
      const info = await this.checkForUpdates();
      if (info.available) this.bus.emit("app:update-available", info);
      return info;
    } catch {
      return null;
    }
  }
}
