import { describe, expect, it, vi } from "vitest";
import { MusicParticles } from "../../../src/island/music-particles";
import { DEFAULT_PALETTE, paletteFromPixels } from "../../../src/island/particle-field";
import { formatMediaTime } from "../../../src/island/views/music-views";
import { Waveform } from "../../../src/island/views/waveform";
import { manualFrames } from "../app/manual-frames";
import { settle } from "../page-harness";
import { mediaState, useIslandPage } from "./island-page";

const boot = useIslandPage();

const media = mediaState;

/** A seeded stand-in for Math.random: the same run every time. */
function seededRandom(seed = 7) {
  let s = seed;
  return () => {
    s = (s * 1103515245 + 12345) % 2147483648;
    return s / 2147483648;
  };
}

describe("media state across the music views", () => {
  const track = { title: "Blue", artist: "Ana", album: "Sea" };
  it.each([
    {
      name: "playing",
      state: media({ ...track, is_playing: true }),
      texts: ["Blue", "Ana", "Blue", "Ana", "Sea"],
      hub: "block",
      live: { petState: "dance", autoDismissMs: undefined },
      tip: "Pause",
    },
    {
      name: "paused with a title",
      state: media(track),
      texts: ["Blue", "Ana (Paused)", "Blue", "Ana", "Sea"],
      hub: "block",
      live: { petState: "idle", autoDismissMs: 20000 },
      tip: "Play",
    },
    {
      name: "no session, no title",
      state: media({ has_session: false }),
      texts: ["Not Playing", "--", "Not Playing", "--", ""],
      hub: "none",
      live: null,
      tip: "Play",
    },
    {
      name: "a session with nothing known",
      state: media({}),
      texts: ["Audio Player", "Audio Player", "Audio Player", "Audio Player", ""],
      hub: "none",
      live: null,
      tip: "Play",
    },
    {
      name: "an album equal to the title",
      state: media({ title: "Sea", album: "Sea", is_playing: true }),
      texts: ["Sea", "Sea", "Sea", "Sea", ""],
      hub: "block",
      live: { petState: "dance", autoDismissMs: undefined },
      tip: "Pause",
    },
  ])("$name", ({ state, texts, hub, live, tip }) => {
    const { content, services, text, el } = boot();
    content.music.updateMusicUi(media({ ...track, is_playing: true }));
    content.music.updateMusicUi(state);
    const ids = [
      "music-track-title",
      "music-artist-subtitle",
      "music-pro-title",
      "music-pro-artist",
      "music-pro-album",
    ];
    expect(ids.map(text)).toEqual(texts);
    expect(el("hub-music-card").style.display).toBe(hub);
    const item = services.activityManager.getStack().find((i) => i.id === "music_live");
    expect(item ? { petState: item.petState, autoDismissMs: item.autoDismissMs } : null).toEqual(
      live,
    );
    expect(el("idle-music-wave").style.display).toBe(state.is_playing ? "flex" : "none");
    expect(el("music-btn-play-pause").title).toBe(tip);
  });

  it("the compact play tooltip follows playback in every language, also across a switch", () => {
    const { content, el } = boot();
    const tips: string[] = [];
    for (const code of ["az", "en", "tr", "ru"]) {
      content.applyUiTranslations(code);
      content.music.updateMusicUi(media({ title: "Blue", is_playing: true }));
      tips.push(el("music-btn-play-pause").title);
      content.applyUiTranslations(code === "ru" ? "az" : "ru");
      tips.push(el("music-btn-play-pause").title);
      content.music.updateMusicUi(media({ title: "Blue", is_playing: false }));
      tips.push(el("music-btn-play-pause").title);
    }
    expect(tips).toEqual(Array(4).fill(["Pause", "Pause", "Play"]).flat());
  });

  it("with the card open, a lost session closes it and a live one pushes nothing", () => {
    const { content, island, services, heard, watch } = boot();
    island.setState("music-expanded");
    watch("island:request-state");
    content.music.updateMusicUi(media({ title: "Blue", is_playing: true }));
    expect(services.activityManager.getStack().some((i) => i.id === "music_live")).toBe(false);
    expect(heard).toEqual([]);
    content.music.updateMusicUi(media({ has_session: false }));
    expect(heard).toEqual([["island:request-state", "idle"]]);
  });

  it("play flips at once, tells the back end, and pushes only outside the card", async () => {
    const { content, island, services, host, heard, watch, el } = boot({
      media_toggle_play_pause: true,
    });
    watch("music:ambient-update");
    content.music.updateMusicUi(media({ title: "Blue", is_playing: true }));
    heard.length = 0;
    const live = () => services.activityManager.getStack().find((i) => i.id === "music_live");

    el("music-btn-play-pause").click();
    expect(content.getIsMusicPlaying()).toBe(false);
    expect(el("music-btn-play-pause").className).toBe("music-btn play-pause is-paused");
    expect(el("music-btn-play-pause").title).toBe("Play");
    expect(el("hub-music-play").textContent).toBe("▶");
    expect(live()).toMatchObject({ petState: "idle", autoDismissMs: 20000 });
    expect(heard).toEqual([["music:ambient-update", { is_playing: false }]]);
    el("hub-music-play").click();
    expect(live()?.petState).toBe("dance");
    expect(el("music-btn-play-pause").classList.contains("is-playing")).toBe(true);
    expect(el("music-btn-play-pause").title).toBe("Pause");

    island.setState("music-expanded");
    services.activityManager.remove("music_live");
    el("music-pro-play").click();
    expect(live()).toBeUndefined();
    await settle();
    const toggles = host.invoke.mock.calls.filter(([cmd]) => cmd === "media_toggle_play_pause");
    expect(toggles).toHaveLength(3);
    expect(island.getState()).toBe("music-expanded");
  });

  it("artwork is shown only as a data:image address", () => {
    const { content, el } = boot();
    const image = el("music-art-image") as HTMLImageElement;
    content.music.updateMusicUi(media({ title: "A", thumbnail_base64: "/9j/4AAQSkZJRg==" }));
    expect(image.getAttribute("src")).toBe("data:image/jpeg;base64,/9j/4AAQSkZJRg==");
    expect([image.style.display, el("music-art-fallback").style.display]).toEqual([
      "block",
      "none",
    ]);
    for (const bad of ["javascript:alert(1)", "https://example.com/a.jpg", "data:text/html,<b>"]) {
      content.music.updateMusicUi(media({ title: "A", thumbnail_base64: bad }));
      expect(image.getAttribute("src")).toBeNull();
      expect(image.style.display).toBe("none");
    }
  });
});

describe("progress", () => {
  it.each([
    [0, "0:00"],
    [999, "0:00"],
    [61000, "1:01"],
    [(62 * 60 + 3) * 1000, "62:03"],
    [-5000, "0:00"],
    [NaN, "0:00"],
  ])("formatMediaTime(%s) is %s", (ms, expected) => {
    expect(formatMediaTime(ms)).toBe(expected);
  });

  it("runs on with the clock while playing and never passes the duration", () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 0, 5, 12, 0, 0));
    const { content, text, el } = boot();
    content.music.updateMusicUi(
      media({ title: "A", is_playing: true, position_ms: 55_000, duration_ms: 60_000 }),
    );
    expect([text("music-pro-elapsed"), text("music-pro-duration")]).toEqual(["0:55", "1:00"]);
    vi.advanceTimersByTime(3000);
    expect(text("music-pro-elapsed")).toBe("0:58");
    expect(el("music-pro-progress-fill").style.width).toBe("96.7%");
    vi.advanceTimersByTime(20_000);
    expect(text("music-pro-elapsed")).toBe("1:00");
    expect(el("music-pro-progress-fill").style.width).toBe("100%");

    content.music.updateMusicUi(media({ title: "A", position_ms: 5000 }));
    vi.advanceTimersByTime(5000);
    expect([text("music-pro-elapsed"), text("music-pro-duration")]).toEqual(["0:05", "--:--"]);
    expect(el("music-pro-progress-fill").style.width).toBe("0%");
  });
});

describe("waveform", () => {
  it("requests frames only while shown and moves the bars between 4 and 14 px", () => {
    const frames = manualFrames();
    const bars = [document.createElement("span"), document.createElement("span")];
    const waveform = new Waveform(frames.source);
    const set = { bars, speed: 0.008, spread: 0.85, base: 4, swing: 10 };
    waveform.show(set);
    waveform.show(set);
    expect(frames.pending()).toBe(1);
    const seen = new Set<string>();
    for (let i = 0; i < 60; i += 1) {
      frames.step(16);
      seen.add(bars[0].style.height);
    }
    const heights = [...seen].map(parseFloat);
    expect(Math.min(...heights)).toBeGreaterThanOrEqual(4);
    expect(Math.max(...heights)).toBeLessThanOrEqual(14);
    expect(heights.length).toBeGreaterThan(3);
    waveform.show(null);
    frames.step(16);
    expect(frames.pending()).toBe(0);
    const still = bars[0].style.height;
    frames.step(16);
    expect(bars[0].style.height).toBe(still);
  });

  it("the compact bars move only while music plays in the music pill", () => {
    const { content, island, frames } = boot();
    const bar = document.querySelector<HTMLElement>("#music-waveform-bars .wave-bar")!;
    const heightsOver = (n: number) => {
      const seen = new Set<string>();
      for (let i = 0; i < n; i += 1) {
        frames.step(16);
        seen.add(bar.style.height);
      }
      return seen.size;
    };
    island.setState("music");
    expect(heightsOver(30)).toBe(1);
    content.music.updateMusicUi(media({ title: "A", is_playing: true }));
    expect(heightsOver(30)).toBeGreaterThan(3);
    island.setState("hud");
    expect(heightsOver(30)).toBe(1);
  });
});

describe("particles", () => {
  it("taking the page down while music plays leaves no frame requested", () => {
    const { app, services, island, content, frames } = boot();
    island.setState("music");
    content.music.updateMusicUi(media({ title: "A", is_playing: true }));
    frames.step(16);
    expect(island.musicParticles.particleCount()).toBeGreaterThan(0);
    app.dispose();
    services.dispose();
    frames.step(16);
    frames.step(16);
    expect(frames.pending()).toBe(0);
  });

  it("seeds 32, stays at most 35, and all are gone within 300 frames of stopping", () => {
    const frames = manualFrames();
    const particles = new MusicParticles(document, frames.source, seededRandom());
    particles.setPlaying(true);
    expect(particles.particleCount()).toBe(32);
    expect(particles.canvas.style.opacity).toBe("1");
    let most = 0;
    for (let i = 0; i < 400; i += 1) {
      frames.step(16);
      most = Math.max(most, particles.particleCount());
    }
    expect(most).toBeLessThanOrEqual(35);
    particles.setPlaying(false);
    expect(particles.canvas.style.opacity).toBe("0");
    for (let i = 0; i < 300; i += 1) frames.step(16);
    expect(particles.particleCount()).toBe(0);
    frames.step(16);
    expect(frames.pending()).toBe(0);

    particles.setPlaying(true);
    expect(particles.particleCount()).toBe(32);
    expect(frames.pending()).toBe(1);
  });

  it("draws once a frame and keeps the dots' speed when frames come at half the refresh", () => {
    /** Mean height of the dots drawn by the last frame after a second at `fps`. */
    const meanHeightAfterOneSecond = (fps: number) => {
      const frames = manualFrames();
      const drawn = { clears: 0, ys: [] as number[] };
      const context = {
        clearRect: () => {
          drawn.clears += 1;
          drawn.ys = [];
        },
        beginPath: () => {},
        arc: () => {},
        fill: () => {},
        drawImage: (_image: unknown, _x: number, y: number) => void drawn.ys.push(y),
      };
      const stub = vi
        .spyOn(HTMLCanvasElement.prototype, "getContext")
        .mockReturnValue(context as unknown as CanvasRenderingContext2D);
      const particles = new MusicParticles(document, frames.source, seededRandom());
      particles.setPlaying(true);
      for (let i = 0; i < fps; i += 1) frames.step(1000 / fps);
      stub.mockRestore();
      expect(drawn.clears).toBe(fps);
      expect(drawn.ys.length).toBeGreaterThanOrEqual(32);
      return drawn.ys.reduce((sum, y) => sum + y, 0) / drawn.ys.length;
    };
    const atRefresh = meanHeightAfterOneSecond(60);
    const atHalf = meanHeightAfterOneSecond(30);
    // The dots fall about 0.3 px a refresh: stepped once a frame at 30 they would be ~9 px higher.
    expect(Math.abs(atHalf - atRefresh)).toBeLessThan(2);
  });

  it("draws nothing and requests no frame while the island is hidden", () => {
    const frames = manualFrames();
    const particles = new MusicParticles(document, frames.source, seededRandom());
    particles.setPlaying(true);
    particles.setHidden(true);
    frames.step(16);
    expect(frames.pending()).toBe(0);
    particles.setHidden(false);
    expect(frames.pending()).toBe(1);
  });

  it("takes its palette from the most saturated pixels and ignores near black and white", () => {
    const px = (...rgb: number[][]) => new Uint8ClampedArray(rgb.flatMap((c) => [...c, 255]));
    expect(paletteFromPixels(px([0, 0, 0], [10, 10, 10], [250, 250, 250]))).toBeNull();
    const palette = paletteFromPixels(
      px([200, 100, 100], [255, 0, 0], [0, 0, 0], [100, 100, 100], [0, 200, 100]),
    );
    // Saturations: red 1, green 1, pink .5, grey 0; index floor(4 x .35) = 1, floor(4 x .7) = 2.
    expect(palette).toEqual({
      primary: { r: 255, g: 0, b: 0 },
      colors: ["rgba(255, 0, 0, 0.55)", "rgba(0, 200, 100, 0.48)", "rgba(200, 100, 100, 0.42)"],
    });
  });

  it("short artwork restores the default palette", () => {
    const particles = new MusicParticles(document, manualFrames().source);
    (particles as unknown as { applyPalette: (p: unknown, c: string[]) => void }).applyPalette(
      { r: 1, g: 2, b: 3 },
      ["rgba(1, 2, 3, 0.5)"],
    );
    particles.updateAlbumArt("data:image/jpeg;base64,abc");
    expect(particles.getPrimaryRgb()).toEqual(DEFAULT_PALETTE.primary);
    expect(particles.getColors()).toEqual(DEFAULT_PALETTE.colors);
  });
});
