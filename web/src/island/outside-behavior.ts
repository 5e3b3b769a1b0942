// How the island looks while the pet is outside, as stored.
import { textSetting, type SettingsStore } from "../settings/settings";
import type { OutsideBehavior } from "./island-state";

/** How the island looks while the pet is outside; the older key answers when the newer is absent. */
export const outsideBehaviorSetting = textSetting("pelko_outside_behavior");
export const legacyOutsideModeSetting = textSetting("pelko_island_outside_mode");

/** The stored look, "empty-pill" when neither key holds one. */
export function readOutsideBehavior(settings: SettingsStore): OutsideBehavior | string {
  return (
    settings.get(outsideBehaviorSetting) || settings.get(legacyOutsideModeSetting) || "empty-pill"
  );
}
