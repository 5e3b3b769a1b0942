import type { AppBridge } from "../bridge/app-bridge";
import type { PageBus } from "../bus/bus-events";

export interface UpdateInfo {
  available: boolean;
  currentVersion: string;
  latestVersion: string;
  releaseUrl: string;
  releaseNotes: string;
  publishedAt?: string;
  isStoreManaged?: boolean;
}

/** Looks for a newer release. Not built yet: no check is scheduled. */
export class UpdateChecker {
  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
  ) {}
}
