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

/** Looks for a newer release. Not built yet: no check is scheduled. */
export class UpdateChecker extends Feature {
  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
  ) {
    super();
  }
}
