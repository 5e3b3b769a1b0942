import "../styles/main.css";
import { AppMain } from "./app/app-main";
import { windowFrames } from "./app/frame-source";
import { createPageServices } from "./app/page-services";
import { SettingsStore } from "./settings/settings";

// The services come to life while the script loads; the application object
// once the document is parsed, so it subscribes after every service.
const settings = SettingsStore.forWindow(window);
const services = createPageServices({ win: window, settings });
services.start();

document.addEventListener("DOMContentLoaded", () => {
  new AppMain(services, { win: window, frames: windowFrames(window), settings }).start();
});
