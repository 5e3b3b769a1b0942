// The interface that the native host injects into the page at document start.
// The page only consumes it; without it (a plain browser) it is absent.

export interface HostEvent {
  event: string;
  payload: unknown;
}

export interface PelkoHost {
  core: {
    /** Completes with the command's JSON result or rejects with its rejection text. */
    invoke(cmd: string, args?: object): Promise<unknown>;
  };
  event: {
    /** Completes with the function that stops listening. */
    listen(name: string, cb: (e: HostEvent) => void): Promise<() => void>;
    /** Delivers to this page's own listeners. */
    emit(name: string, payload?: unknown): Promise<void>;
  };
  /** What the page says about its painting; never answered (see host-paint.ts). */
  paint?(message: object): void;
}

/** What the host says about itself; its presence marks the native host. */
export interface PelkoInternals {
  /** How the page is drawn: "software" without compositing; absent means composited. */
  rendering?: "composited" | "software";
}

declare global {
  interface Window {
    __PELKO__?: PelkoHost;
    __PELKO_INTERNALS__?: PelkoInternals;
  }
}

/** True when the page runs inside the native host. */
export function hasNativeHost(win: Window): boolean {
  return win.__PELKO_INTERNALS__ != null || win.__PELKO__ != null;
}

/**
 * The host's page interface, looked up at the moment of a call; a missing
 * interface throws, so every caller falls back exactly as for a failed call.
 */
export function requireHost(win: Window): PelkoHost {
  const host = win.__PELKO__;
  if (!host) throw new Error("native host not available");
  return host;
}
