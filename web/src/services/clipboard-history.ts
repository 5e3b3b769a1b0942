import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** The list of recently copied texts. Not built yet: nothing is kept. */
export class ClipboardHistory extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }

  add(_text: string): void {}
}
