// The page's scripting object, `window.pelko`, over the application object.
import type { AppMode } from "../bridge/records";
import type { IslandState } from "../island/island-state";
import type { IslandNotification } from "../island/notification";
import type { PetAccessory, PetStateName } from "../pet";
import type { IslandController } from "../island/island-controller";
import type { PetAnimController } from "../pet/anim-controller";
import type { SkinManager } from "../services/skin-manager";
import type { PetSkin } from "../services/skin-presets";
import type { Disposer } from "../lifecycle/disposables";
import type { PetLocation } from "./roaming-pet";

/** The page's scripting object, `window.pelko`; every member acts at the time of the call. */
export interface PelkoPublicApi {
  pet: {
    /** Switches the pet that is shown (island pet while in the island, else the free pet). */
    setState(name: string): boolean;
    getState(): PetStateName;
    say(text: string): void;
    react(kind: string): boolean;
    lookAt(x: number, y: number): void;
    /** Both pets wear it. */
    setAccessory(name: string): void;
    getLocation(): PetLocation;
  };
  island: {
    setState(state: IslandState): void;
    getState(): IslandState;
    /** Shows a notification card at once. */
    notify(notification: IslandNotification): void;
    setContent(state: IslandState): void;
  };
  app: {
    setMode(mode: AppMode): void;
    getMode(): AppMode;
    /** Applies a skin record; null when the record was refused. */
    loadSkin(record: unknown): PetSkin | null;
  };
}

declare global {
  interface Window {
    pelko?: PelkoPublicApi;
  }
}

/** What the scripting object drives: the application object's pets, island and mode. */
export interface PublicApiTarget {
  readonly petLocation: PetLocation;
  readonly currentMode: AppMode;
  readonly islandController: Pick<IslandController, "setState" | "getState" | "notify">;
  readonly services: { skinManager: Pick<SkinManager, "loadFromJson"> };
  activeAnimController(): PetAnimController;
  sayBesidePet(text: string): void;
  wearAccessory(name: PetAccessory): void;
  setMode(mode: AppMode): void;
}

export function createPublicApi(app: PublicApiTarget): PelkoPublicApi {
  return {
    pet: {
      setState: (name) => app.activeAnimController().setState(name),
      getState: () => app.activeAnimController().getStateName(),
      say: (text) => app.sayBesidePet(String(text)),
      react: (kind) => app.activeAnimController().react(kind),
      lookAt: (x, y) => app.activeAnimController().lookAt(x, y),
      setAccessory: (name) => app.wearAccessory(name as PetAccessory),
      getLocation: () => app.petLocation,
    },
    island: {
      setState: (state) => app.islandController.setState(state),
      getState: () => app.islandController.getState(),
      notify: (notification) => app.islandController.notify(notification),
      setContent: (state) => app.islandController.setState(state),
    },
    app: {
      setMode: (mode) => app.setMode(mode),
      getMode: () => app.currentMode,
      loadSkin: (record) => app.services.skinManager.loadFromJson(record),
    },
  };
}

/** Installs `window.pelko` for `app`; the disposer takes it away again. */
export function installPublicApi(win: Window, app: PublicApiTarget): Disposer {
  const api = createPublicApi(app);
  win.pelko = api;
  return () => {
    if (win.pelko === api) delete win.pelko;
  };
}
