// The free pet's outlines as the host is told them: each part's form once, then only where it lies.
import type { Affine } from "./part-outline";

/** An outline's corners (x then y) in its part's own units and the map that places it on the page. */
export interface PlacedForm {
  corners: readonly number[];
  map: Affine;
}

/** What a shapes word says of the outlines (see `ShapesMessage`). */
export interface FormsWord {
  /** The forms the host does not keep yet: each its name, its count of corners, then the corners. */
  forms: number[];
  /** Seven numbers an outline: its form's name, then the map's a, b, c, d, e and f. */
  placed: number[];
}

/** Names are whole numbers below this, as the host reads them. */
const NAMES = 2 ** 31;

/**
 * Names the outline forms told to the host and follows which it keeps. A
 * walking pet's parts keep their outlines in their own units and only turn
 * and move: a frame's word then carries seven numbers a part instead of its
 * corners, which the host would read and the page write every frame. The
 * host keeps the forms a word places until a word places them no more, and
 * the page tells a form again before it places it once more.
 */
export class ToldForms {
  /** Each outline (its corners as measured, kept while the part's drawing stays) by name. */
  private readonly names = new WeakMap<readonly number[], number>();
  private next = 0;
  private held = new Set<number>();
  /** The outlines of the last word, to compare. */
  private told: readonly PlacedForm[] = [];

  /**
   * Whether the outlines `now` are those last told, no corner of them moved
   * further than `px` along either axis. Worked out corner by corner without
   * building the outlines: a walking pet asks every frame.
   */
  within(now: readonly PlacedForm[], px: number): boolean {
    if (now.length !== this.told.length) return false;
    for (let i = 0; i < now.length; i++) {
      const { corners, map: m } = now[i]!;
      const { corners: toldCorners, map: t } = this.told[i]!;
      if (corners !== toldCorners) return false;
      for (let k = 0; k + 1 < corners.length; k += 2) {
        const x = corners[k]!;
        const y = corners[k + 1]!;
        const dx = m.a * x + m.c * y + m.e - (t.a * x + t.c * y + t.e);
        const dy = m.b * x + m.d * y + m.f - (t.b * x + t.d * y + t.f);
        if (!(Math.abs(dx) <= px && Math.abs(dy) <= px)) return false;
      }
    }
    return true;
  }

  /** The word for the outlines `now`; the host is taken to keep only their forms after it. */
  word(now: readonly PlacedForm[]): FormsWord {
    const word: FormsWord = { forms: [], placed: [] };
    const placed = new Set<number>();
    for (const { corners, map } of now) {
      const name = this.nameOf(corners);
      if (!this.held.has(name) && !placed.has(name)) {
        word.forms.push(name, corners.length / 2);
        for (const v of corners) word.forms.push(hundredths(v));
      }
      placed.add(name);
      const { a, b, c, d, e, f } = map;
      word.placed.push(name, fine(a), fine(b), fine(c), fine(d), hundredths(e), hundredths(f));
    }
    this.held = placed;
    this.told = now;
    return word;
  }

  private nameOf(corners: readonly number[]): number {
    let name = this.names.get(corners);
    if (name === undefined) {
      name = this.next;
      this.next = (this.next + 1) % NAMES;
      this.names.set(corners, name);
    }
    return name;
  }
}

// Corners within a hundredth and the map's turn within a ten-thousandth put
// every corner within a few hundredths of a pixel of where the page has it,
// well inside the whole pixels the host's clip is made of.
const hundredths = (v: number) => Math.round(v * 100) / 100;
const fine = (v: number) => Math.round(v * 10000) / 10000;
