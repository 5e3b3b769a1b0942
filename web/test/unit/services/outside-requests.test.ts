import { describe, expect, it, vi } from "vitest";
import { AppBridge } from "../../../src/bridge/app-bridge";
import type { BusEvents, PageBus } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import { compareSemver, UpdateChecker } from "../../../src/services/update-checker";
import { mapWeatherCode, WeatherService } from "../../../src/services/weather-service";
import { SettingsStore } from "../../../src/settings/settings";
import { installFakeHost } from "../fake-host";
import { useFixedClock } from "./fixed-clock";

type Answer = { status: number; body?: unknown } | Error;

/** A fetch that records each URL and request and answers from `answer(url)`. */
function fakeFetch(answer: (url: URL) => Answer) {
  const calls: { url: URL; init?: RequestInit }[] = [];
  const fetch = vi.fn(async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(String(input));
    calls.push({ url, init });
    const a = answer(url);
    if (a instanceof Error) throw new TypeError("Failed to fetch");
    const text = typeof a.body === "string" ? a.body : JSON.stringify(a.body ?? {});
    return new Response(text, { status: a.status });
  });
  return { fetch: fetch as unknown as typeof globalThis.fetch, calls };
}

const FORECAST = "https://forecast.test";
const GEO = "https://geo.test";
const current = (temperature_2m: unknown, weather_code: unknown = 0, is_day: unknown = 1) => ({
  status: 200,
  body: { current: { temperature_2m, weather_code, is_day } },
});

function weather(answer: (url: URL) => Answer, stored?: object) {
  if (stored) localStorage.setItem("pelko_weather_settings_v1", JSON.stringify(stored));
  const net = fakeFetch(answer);
  const service = new WeatherService(new SettingsStore(localStorage), {
    fetch: net.fetch,
    forecastOrigin: FORECAST,
    geocodingOrigin: GEO,
  });
  service.start();
  return { service, ...net };
}

useFixedClock(new Date(2024, 2, 7, 12, 0));

describe("WeatherService", () => {
  it.each([
    [[0, 1], "clear"],
    [[2, 3, 4, 44, 68, 70, 78, 79, 83, 84, 87, 94, -1], "cloudy"],
    [[45, 48], "fog"],
    [[51, 55, 56, 66, 67, 80, 82], "rain"],
    [[71, 77, 85, 86], "snow"],
    [[95, 96, 99], "storm"],
  ])("maps codes %j to %s", (codes, condition) => {
    expect(codes.map(mapWeatherCode)).toEqual(codes.map(() => condition));
  });

  it.each([
    [-0.5, 0],
    [2.5, 3],
    [-2.5, -2],
    [21.4, 21],
    [null, 0],
  ])("shows a temperature of %d °C as %d", async (temperature, shown) => {
    const { service } = weather(() => current(temperature), { enabled: true });
    expect((await service.fetchWeather())?.tempC).toBe(shown);
  });

  it("asks for the stored coordinates with the field list's commas as they are", async () => {
    const { service, calls } = weather(() => current(18.2, 3, 0), {
      enabled: true,
      city: "Oslo",
      lat: 59.91,
      lon: -10.75,
    });
    expect(await service.fetchWeather()).toEqual({
      city: "Oslo",
      tempC: 18,
      condition: "cloudy",
      isDay: false,
      fetchedAt: Date.now(),
    });
    expect(calls[0].url.toString()).toBe(
      `${FORECAST}/v1/forecast?latitude=59.91&longitude=-10.75&current=temperature_2m,weather_code,is_day`,
    );
    expect(calls[0].init?.credentials).toBe("omit");
  });

  it("serves the cache for under 20 minutes, so a 20-minute poll fetches every second time", async () => {
    const { service, calls } = weather(() => current(10), { enabled: true });
    await service.fetchWeather();
    await vi.advanceTimersByTimeAsync(20 * 60_000 - 1);
    await service.fetchWeather();
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await service.fetchWeather();
    expect(calls).toHaveLength(2);
    await service.fetchWeather(true);
    expect(calls).toHaveLength(3);
  });

  it("answers null without a request while off, and keeps the old snapshot cached", async () => {
    const { service, calls } = weather(() => current(10), { enabled: true });
    const snapshot = await service.fetchWeather();
    service.setEnabled(false);
    expect(await service.fetchWeather(true)).toBeNull();
    expect(service.getCached()).toEqual(snapshot);
    expect(calls).toHaveLength(1);
    expect(JSON.parse(localStorage.getItem("pelko_weather_settings_v1")!).enabled).toBe(false);
  });

  it.each([
    ["a network failure", new Error("offline")],
    ["an error status", { status: 503 }],
    ["an answer without current", { status: 200, body: { hourly: {} } }],
    ["text that is not JSON", { status: 200, body: "<html>" }],
  ])("answers null for %s and keeps the cache", async (_what, failure) => {
    let fail = false;
    const { service } = weather(() => (fail ? (failure as Answer) : current(5)), { enabled: true });
    const snapshot = await service.fetchWeather();
    fail = true;
    expect(await service.fetchWeather(true)).toBeNull();
    expect(service.getCached()).toBe(snapshot);
  });

  it("stores the geocoder's city and coordinates and fetches at once", async () => {
    const { service, calls } = weather(
      (url) =>
        url.origin === GEO
          ? {
              status: 200,
              body: { results: [{ name: "Paris", latitude: 48.85, longitude: 2.35 }] },
            }
          : current(12, 61),
      { enabled: true },
    );
    expect(await service.setCity("  paris & co  ")).toMatchObject({
      city: "Paris",
      condition: "rain",
    });
    expect(calls[0].url.pathname).toBe("/v1/search");
    expect(Object.fromEntries(calls[0].url.searchParams)).toEqual({
      name: "paris & co",
      count: "1",
      language: "en",
      format: "json",
    });
    expect(calls[1].url.searchParams.get("latitude")).toBe("48.85");
    expect(service.getSettings()).toEqual({ enabled: true, city: "Paris", lat: 48.85, lon: 2.35 });
  });

  it.each([
    ["an empty name", "   ", () => current(1)],
    ["no result", "Atlantis", () => ({ status: 200, body: { results: [] } })],
    [
      "coordinates that are not numbers",
      "Nowhere",
      () => ({
        status: 200,
        body: { results: [{ name: "X", latitude: "1e400", longitude: null }] },
      }),
    ],
    ["an error status", "Paris", () => ({ status: 500 })],
  ])("changes nothing for %s", async (_what, name, answer) => {
    const { service } = weather(answer as () => Answer, { enabled: true, city: "Baku" });
    expect(await service.setCity(name)).toBeNull();
    expect(service.getSettings()).toEqual({
      enabled: true,
      city: "Baku",
      lat: 40.4093,
      lon: 49.8671,
    });
  });

  it("loads non-finite stored coordinates as the defaults", () => {
    const { service } = weather(() => current(1), { enabled: 1, city: "", lat: "x", lon: null });
    expect(service.getSettings()).toEqual({
      enabled: true,
      city: "Baku",
      lat: 40.4093,
      lon: 49.8671,
    });
  });
});

describe("UpdateChecker", () => {
  const API = "https://api.test";
  const WEB = "https://code.test";
  const RELEASES = `${WEB}/pelko-app/pelko/releases`;

  function checker(answer: (url: URL) => Answer, host: Record<string, unknown> = {}) {
    installFakeHost(host);
    const bus: PageBus = new EventBus<BusEvents>();
    const announced: unknown[] = [];
    bus.on("app:update-available", (info) => announced.push(info));
    const net = fakeFetch(answer);
    const updates = new UpdateChecker(bus, new AppBridge(window), {
      fetch: net.fetch,
      apiOrigin: API,
      webOrigin: WEB,
    });
    return { updates, announced, ...net };
  }

  const release = (body: object) => () => ({ status: 200, body });

  it.each([
    ["0.2.5", "0.2.4.1", 1],
    ["0.2.4", "0.2.4.1", -1],
    ["0.2.4.1", "0.2.4.1", 0],
    ["1.0", "0.9.9.9", 1],
    ["0-beta", "0.0.0", 0],
    ["1.-2", "1.0", -1],
    ["rc1.1", "0.1", 0],
    ["0.10.0", "0.9.0", 1],
  ])("compares %s with %s as %d", (a, b, result) => {
    expect(compareSemver(a, b)).toBe(result);
  });

  it("finds a newer release behind a leading v and announces it when silent", async () => {
    const { updates, announced, calls } = checker(
      release({
        tag_name: "v0.3.0",
        html_url: `${WEB}/pelko-app/pelko/releases/tag/v0.3.0`,
        body: "Notes",
        published_at: "2024-03-01T10:00:00Z",
      }),
    );
    const info = {
      available: true,
      currentVersion: "0.2.4.1",
      latestVersion: "0.3.0",
      releaseUrl: `${WEB}/pelko-app/pelko/releases/tag/v0.3.0`,
      releaseNotes: "Notes",
      publishedAt: "2024-03-01T10:00:00Z",
    };
    expect(await updates.checkSilently()).toEqual(info);
    expect(announced).toEqual([info]);
    expect(calls[0].url.toString()).toBe(`${API}/repos/pelko-app/pelko/releases/latest`);
    expect(new Headers(calls[0].init?.headers).get("Accept")).toBe(
      "application/vnd.github.v3+json",
    );
  });

  it("answers up to date for the same version and for a feed without releases", async () => {
    const same = checker(release({ tag_name: "V0.2.4" }));
    expect(await same.updates.checkSilently()).toMatchObject({
      available: false,
      latestVersion: "0.2.4",
      releaseUrl: RELEASES,
      releaseNotes: "",
      publishedAt: "",
    });
    expect(same.announced).toEqual([]);
    const none = checker(() => ({ status: 404 }));
    expect(await none.updates.checkForUpdates()).toEqual({
      available: false,
      currentVersion: "0.2.4.1",
      latestVersion: "0.2.4.1",
      releaseUrl: RELEASES,
      releaseNotes: "Pelko ən son versiyadadır.",
    });
  });

  it.each([
    ["a server error", () => ({ status: 500 }), /500/],
    ["no network", () => new Error("offline"), /fetch/],
    ["an unreadable answer", () => ({ status: 200, body: "<html>" }), /JSON/],
  ])("fails on %s, which the silent check turns into null", async (_what, answer, reason) => {
    const { updates, announced } = checker(answer as () => Answer);
    await expect(updates.checkForUpdates()).rejects.toThrow(reason);
    expect(await updates.checkSilently()).toBeNull();
    expect(announced).toEqual([]);
  });

  it("makes no request for a store package", async () => {
    const { updates, calls } = checker(() => new Error("no"), { is_store_package: true });
    expect(await updates.checkForUpdates()).toMatchObject({
      available: false,
      isStoreManaged: true,
      releaseUrl: expect.stringMatching(/^ms-windows-store:\/\/pdp\/\?productid=/),
      releaseNotes: "Pelko Microsoft Store tərəfindən avtomatik idarə olunur və yenilənir.",
    });
    expect(calls).toEqual([]);
  });

  it.each([
    "javascript:alert(1)",
    "http://code.test/pelko-app/pelko/releases/tag/v9",
    "https://code.test.evil.example/x",
    "https://evil.example/code.test",
    "/relative/path",
    "data:text/html,<b>hi</b>",
    42,
  ])("opens the releases page instead of the feed's link %j", async (htmlUrl) => {
    const { updates } = checker(release({ tag_name: "9.0.0", html_url: htmlUrl }));
    expect((await updates.checkForUpdates()).releaseUrl).toBe(RELEASES);
  });

  it("checks silently once, 5 s after start", async () => {
    const { updates, calls } = checker(() => ({ status: 404 }));
    updates.start();
    await vi.advanceTimersByTimeAsync(4999);
    expect(calls).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(calls).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(calls).toHaveLength(1);
  });
});
