/** The list of recently copied texts. Not built yet. */
export class ClipboardHistory {
  constructor(readonly storage: Storage | null) {}
}
