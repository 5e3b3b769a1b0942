// The page's entry point: builds the services and, once the document is ready, the application
// object.
import "../styles/main.css";
import { AppMain } from "./app/app-main";
import { windowFrames } from "./app/paced-frames";
import { createPageServices } from "./app/page-services";
import { paintChannel, renderingPath } from "./bridge/host-paint";
import { SettingsStore } from "./settings/settings";

// The services come to life while the script loads; the application object
// once the document is parsed, so it subscribes after every service.
const settings = SettingsStore.forWindow(window);
const services = createPageServices({ win: window, settings });
services.start();

document.addEventListener("DOMContentLoaded", () => {
  const rendering = renderingPath(window);
  document.documentElement.classList.toggle("software-rendering", rendering === "software");
  const app = new AppMain(services, {
    win: window,
    frames: windowFrames(window),
    settings,
    screen: { rendering, paint: paintChannel(window) },
  });
  app.start();
  // For scripts/bench and the screen checks: holds the pet still to show what
  // else idles, or keeps it where it is (no walks of its own) while it still
  // blinks and breathes.
  window.__pelkoBench = {
    pausePetMotion: (paused) => app.pausePetMotion(paused),
    holdPetBehaviour: (held) => app.petBehaviour.pause(held),
  };
});

declare global {
  interface Window {
    __pelkoBench?: {
      pausePetMotion(paused: boolean): void;
      holdPetBehaviour(held: boolean): void;
    };
  }
}
