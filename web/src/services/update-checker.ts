import type { AppBridge } from "../bridge/app-bridge";
import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";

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

/** The program's repository on the code-hosting service, owner and name. */
export const RELEASE_REPO = "pelko-app/pelko";
/** The code-hosting service's web site, where release pages live. */
export const RELEASE_WEB_ORIGIN = "https://github.com";
/** The list of releases: the answer whenever no better page is known. */
export const RELEASES_PAGE_URL = `${RELEASE_WEB_ORIGIN}/${RELEASE_REPO}/releases`;

/** Looks for a newer release. Not built yet: no check is scheduled and none finds an update. */
export class UpdateChecker extends Feature {
  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
  ) {
    super();
  }

  /** Fails on a network error or an unreadable answer. */
  async checkForUpdates(): Promise<UpdateInfo> {
    return {
      available: false,
      currentVersion: "0.2.4.1",
      latestVersion: "0.2.4.1",
      releaseUrl: RELEASES_PAGE_URL,
      releaseNotes: "",
    };
  }
}
