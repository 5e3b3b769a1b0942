/** Today's experience and focus tally. Not built yet. */
export class DailyProductivity {
  constructor(readonly storage: Storage | null) {}
}
