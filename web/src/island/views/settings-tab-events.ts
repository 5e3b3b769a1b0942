// The Settings tab's bus events: the switches other features follow as they change.
import type { OutsideBehavior } from "../island-state";

export interface SettingsTabEvents {
  "settings:outside-behavior-changed": OutsideBehavior;
  "settings:dev-panel-changed": boolean;
  /** The saved pet name. */
  "pet:name-changed": string;
}
