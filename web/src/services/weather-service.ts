// The weather reading for the chosen city, and its stored settings.
import { Feature } from "../lifecycle/feature";
import { jsonSetting, type SettingsStore } from "../settings/settings";
import { FORECAST_ORIGIN, GEOCODING_ORIGIN } from "./outside-services";
import { finiteOr, isRecord } from "./stored-fields";

export type WeatherCondition = "clear" | "cloudy" | "fog" | "rain" | "snow" | "storm";

export interface WeatherSettings {
  enabled: boolean;
  /** The city's display name. */
  city: string;
  lat: number;
  lon: number;
}

export interface WeatherSnapshot {
  city: string;
  /** Air temperature at 2 m, °C, rounded with halves going up. */
  tempC: number;
  condition: WeatherCondition;
  isDay: boolean;
  /** When the answer arrived, ms since the epoch. */
  fetchedAt: number;
}

/** What the service needs from outside; tests hand in their own. */
export interface WeatherServiceOptions {
  fetch?: typeof fetch;
  forecastOrigin?: string;
  geocodingOrigin?: string;
}

const CACHE_MS = 1200 * 1000;
const CURRENT_FIELDS = "temperature_2m,weather_code,is_day";

const DEFAULT_WEATHER: WeatherSettings = {
  enabled: false,
  city: "Baku",
  lat: 40.4093,
  lon: 49.8671,
};

function readWeather(parsed: unknown): WeatherSettings | undefined {
  if (!isRecord(parsed)) return undefined;
  return {
    enabled: Boolean(parsed.enabled),
    city:
      typeof parsed.city === "string" && parsed.city !== "" ? parsed.city : DEFAULT_WEATHER.city,
    // Coordinates go into a request URL: only finite numbers are taken.
    lat: finiteOr(parsed.lat, DEFAULT_WEATHER.lat),
    lon: finiteOr(parsed.lon, DEFAULT_WEATHER.lon),
  };
}

export const WEATHER_SETTINGS = jsonSetting<WeatherSettings>(
  "pelko_weather_settings_v1",
  DEFAULT_WEATHER,
  readWeather,
);

/** A WMO weather interpretation code as one of the six conditions the island draws. */
export function mapWeatherCode(code: number): WeatherCondition {
  if (code === 0 || code === 1) return "clear";
  if (code === 2 || code === 3) return "cloudy";
  if (code === 45 || code === 48) return "fog";
  if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82)) return "rain";
  if ((code >= 71 && code <= 77) || code === 85 || code === 86) return "snow";
  if (code >= 95) return "storm";
  return "cloudy";
}

/** The answer's JSON when the request succeeded; null for a failure of any kind. */
async function getJson(doFetch: typeof fetch, url: URL): Promise<unknown> {
  try {
    const response = await doFetch(url.toString(), { credentials: "omit" });
    if (!response.ok) return null;
    return await response.json();
  } catch {
    return null;
  }
}

/** The current weather of one city for the island's idle pill; off until the user turns it on. */
export class WeatherService extends Feature {
  private settingsValue: WeatherSettings = { ...DEFAULT_WEATHER };
  private cached: WeatherSnapshot | null = null;
  private readonly doFetch: typeof fetch;
  private readonly forecastOrigin: string;
  private readonly geocodingOrigin: string;

  constructor(
    readonly settings: SettingsStore,
    options: WeatherServiceOptions = {},
  ) {
    super();
    this.doFetch = options.fetch ?? ((input, init) => fetch(input, init));
    this.forecastOrigin = options.forecastOrigin ?? FORECAST_ORIGIN;
    this.geocodingOrigin = options.geocodingOrigin ?? GEOCODING_ORIGIN;
  }

  override start(): void {
    // A copy: the setting's default record is shared.
    this.settingsValue = { ...this.settings.get(WEATHER_SETTINGS) };
  }

  getSettings(): WeatherSettings {
    return { ...this.settingsValue };
  }

  /** Turns weather on or off; the cached snapshot stays. */
  setEnabled(enabled: boolean): void {
    this.settingsValue.enabled = enabled;
    this.save();
  }

  getCached(): WeatherSnapshot | null {
    return this.cached;
  }

  /** Looks the city up and, when found, stores it and fetches its weather at once. */
  async setCity(name: string): Promise<WeatherSnapshot | null> {
    const query = name.trim();
    if (query === "") return null;
    const url = new URL("/v1/search", this.geocodingOrigin);
    url.search = new URLSearchParams({
      name: query,
      count: "1",
      language: "en",
      format: "json",
    }).toString();
    const answer = await getJson(this.doFetch, url);
    const first = isRecord(answer) && Array.isArray(answer.results) ? answer.results[0] : null;
    if (!isRecord(first)) return null;
    const { latitude, longitude } = first;
    if (typeof latitude !== "number" || !Number.isFinite(latitude)) return null;
    if (typeof longitude !== "number" || !Number.isFinite(longitude)) return null;

    this.settingsValue.city =
      typeof first.name === "string" && first.name !== "" ? first.name : query;
    this.settingsValue.lat = latitude;
    this.settingsValue.lon = longitude;
    this.save();
    this.cached = null;
    return this.fetchWeather(true);
  }

  /** The current weather: the cached snapshot while it is under 20 minutes old, unless forced. */
  async fetchWeather(force = false): Promise<WeatherSnapshot | null> {
    const { enabled, city, lat, lon } = this.settingsValue;
    if (!enabled) return null;
    if (!force && this.cached && Date.now() - this.cached.fetchedAt < CACHE_MS) return this.cached;

    const url = new URL("/v1/forecast", this.forecastOrigin);
    const params = new URLSearchParams({ latitude: String(lat), longitude: String(lon) });
    // The field list keeps its commas as they are.
    url.search = `${params}&current=${CURRENT_FIELDS}`;
    const answer = await getJson(this.doFetch, url);
    if (!isRecord(answer) || !isRecord(answer.current)) return null;
    const current = answer.current;
    const snapshot: WeatherSnapshot = {
      city,
      // Math.round sends halves up (−2.5 → −2); + 0 turns −0 into 0.
      tempC: Math.round(finiteOr(current.temperature_2m, 0)) + 0,
      condition: mapWeatherCode(finiteOr(current.weather_code, 0)),
      isDay: (current.is_day ?? 1) === 1,
      fetchedAt: Date.now(),
    };
    this.cached = snapshot;
    return snapshot;
  }

  private save(): void {
    this.settings.set(WEATHER_SETTINGS, this.settingsValue);
  }
}
