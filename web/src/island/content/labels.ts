// The hub frame's and the Pet tab's labels, by element.
import type { Dictionary } from "../../i18n/dictionary";

type PetHubKey = {
  [K in keyof Dictionary["petHub"]]: Dictionary["petHub"][K] extends string ? K : never;
}[keyof Dictionary["petHub"]];

/** Elements of the hub frame and the Pet tab, each with the `petHub` text it shows. */
export const HUB_LABELS: readonly (readonly [id: string, key: PetHubKey])[] = [
  ["tab-btn-pet", "tabPet"],
  ["tab-btn-tools", "tabTools"],
  ["tab-btn-settings", "tabSettings"],
  ["lbl-care-energy", "energy"],
  ["lbl-care-happy", "happiness"],
  ["btn-care-cookie", "feedCookie"],
  ["btn-care-tea", "giveTea"],
  ["btn-pet-pat", "patPelko"],
  ["lbl-water-title", "waterTitle"],
  ["btn-water-drink", "waterDrink"],
  ["btn-pet-star", "dropStar"],
  ["btn-pet-dance", "dance"],
  ["btn-pet-sleep", "sleep"],
  ["btn-pet-free", "desktopMode"],
  ["btn-pet-color", "colorPicker"],
  ["lbl-hub-now-playing", "nowPlaying"],
  ["lbl-stat-focus", "focusStat"],
  ["lbl-stat-xp", "xpToday"],
  ["lbl-stat-stars", "starsCaught"],
  ["lbl-stat-streak", "streak"],
];
