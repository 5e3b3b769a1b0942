// Tells whether the island is out of sight, so views stop animating meanwhile.
import type { Disposer } from "../lifecycle/disposables";

/**
 * Calls `onChange` with whether the island is out of sight: hidden while the
 * pet roams (`hidden-outside` on the pill) or behind a full-screen
 * application (`fullscreen-hidden` on the body). Called once at once, then on
 * every change.
 */
export function watchIslandHidden(
  win: Window,
  island: HTMLElement,
  onChange: (hidden: boolean) => void,
): Disposer {
  const body = win.document.body;
  let last: boolean | null = null;
  const check = () => {
    const hidden =
      island.classList.contains("hidden-outside") || body.classList.contains("fullscreen-hidden");
    if (hidden === last) return;
    last = hidden;
    onChange(hidden);
  };
  const Observer = (win as Window & typeof globalThis).MutationObserver;
  const observer = new Observer(check);
  observer.observe(island, { attributes: true, attributeFilter: ["class"] });
  observer.observe(body, { attributes: true, attributeFilter: ["class"] });
  check();
  return () => observer.disconnect();
}
