// Applies and remembers the pet's colour skin.
import { Feature } from "../lifecycle/feature";
import { textSetting, type SettingsStore } from "../settings/settings";
import {
  SKIN_COLOR_PROPERTIES,
  SkinPresets,
  type PetSkin,
  type SkinColors,
  type SkinSpritesheet,
} from "./skin-presets";

/** The id of the last skin applied and remembered (a preset or a loaded record). */
export const SELECTED_SKIN = textSetting("pelko_selected_skin");

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A swatch as the picker draws it: two colour texts. */
function isSwatch(value: unknown): value is [string, string] {
  return Array.isArray(value) && value.length === 2 && value.every((v) => typeof v === "string");
}

/**
 * Keeps of an outside skin record what the page can use: text fields, colour
 * texts under the known keys, and the swatch and frame sheet as given, so the
 * current skin reads back as the record applied. Answers null for a record
 * without a `colors` object.
 */
function sanitizeSkin(record: unknown): PetSkin | null {
  if (!isPlainObject(record) || !isPlainObject(record.colors)) return null;
  const text = (value: unknown) => (typeof value === "string" ? value : "");
  const colors: SkinColors = {};
  for (const [key] of SKIN_COLOR_PROPERTIES) {
    const value = record.colors[key];
    if (typeof value === "string") colors[key] = value;
  }
  const skin: PetSkin = {
    id: text(record.id),
    name: text(record.name),
    author: text(record.author),
    version: text(record.version),
    type: record.type === "spritesheet" ? "spritesheet" : "svg",
    colors,
  };
  if (isSwatch(record.swatch)) skin.swatch = [...record.swatch];
  // Nothing draws a frame sheet; it is kept only to be read back.
  if (isPlainObject(record.spritesheet))
    skin.spritesheet = record.spritesheet as unknown as SkinSpritesheet;
  return skin;
}

/** Applies the pet's colour skin to the root element's `--pet-*` properties. */
export class SkinManager extends Feature {
  private currentSkin: PetSkin = SkinPresets[0];

  constructor(
    private readonly root: HTMLElement | null,
    private readonly settings: SettingsStore,
  ) {
    super();
  }

  /** Applies the stored preset, else the first one, without storing anything. */
  override start(): void {
    const storedId = this.settings.get(SELECTED_SKIN);
    const chosen = SkinPresets.find((skin) => skin.id === storedId) ?? SkinPresets[0];
    this.applySkin(chosen, false);
  }

  getPresets(): readonly PetSkin[] {
    return SkinPresets;
  }

  getCurrentSkin(): PetSkin {
    return this.currentSkin;
  }

  /** Applies and remembers a built-in skin; null, with nothing changed, for an unknown id. */
  selectSkin(id: string): PetSkin | null {
    const skin = SkinPresets.find((preset) => preset.id === id);
    if (!skin) return null;
    this.applySkin(skin, true);
    return skin;
  }

  applySkin(skin: PetSkin, persist = true): void {
    this.currentSkin = skin;
    // A record without an id is applied but not remembered.
    if (persist && skin.id) this.settings.set(SELECTED_SKIN, skin.id);
    if (!this.root) return;
    for (const [key, property] of SKIN_COLOR_PROPERTIES) {
      const value = skin.colors[key];
      // A colour the skin leaves out keeps whatever is shown now.
      if (value) this.root.style.setProperty(property, value);
    }
  }

  /**
   * Applies a skin record from outside the page (already parsed JSON). A
   * record without a `colors` object is refused: answers null and changes
   * nothing. Only text colours under the known keys are applied.
   */
  loadFromJson(record: unknown): PetSkin | null {
    const skin = sanitizeSkin(record);
    if (skin) this.applySkin(skin, true);
    return skin;
  }
}
