import { afterEach, beforeEach, vi } from "vitest";
import type { PageServices } from "../../../src/app/page-services";
import type { MediaState } from "../../../src/bridge/records";
import { installFakeHost } from "../fake-host";
import { bootPage, takeDownPages } from "../page-harness";

/**
 * Pages for the tests of the calling file, in English, each on a fake host
 * whose commands answer from `answers`; taken down after each test.
 */
export function useIslandPage() {
  beforeEach(() => {
    localStorage.clear();
    localStorage.setItem("pelko_ui_language", "en");
    // jsdom draws on no canvas: the particles run without a drawing context.
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  });

  afterEach(() => {
    takeDownPages();
    vi.restoreAllMocks();
  });

  return function bootOnHost(
    answers: Record<string, unknown> = {},
    prepare?: (services: PageServices) => void,
  ) {
    const host = installFakeHost(answers);
    const page = bootPage(prepare);
    const text = (id: string) => document.getElementById(id)?.textContent ?? null;
    const el = (id: string) => document.getElementById(id) as HTMLElement;
    return { ...page, host, text, el };
  };
}

/** A media state with nothing known, not playing, and `fields` over it. */
export function mediaState(fields: Partial<MediaState> = {}): MediaState {
  return {
    is_playing: false,
    title: "",
    artist: "",
    album: "",
    thumbnail_base64: null,
    position_ms: 0,
    duration_ms: 0,
    has_session: true,
    ...fields,
  };
}
