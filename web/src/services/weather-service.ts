/** The weather read-out's data. Not built yet. */
export class WeatherService {
  constructor(readonly storage: Storage | null) {}
}
