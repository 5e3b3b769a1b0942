/** The list of recently copied texts. Not built yet: nothing is kept. */
export class ClipboardHistory {
  constructor(readonly storage: Storage | null) {}

  add(_text: string): void {}
}
