// The island's states and their sizes.
/** The island states that have a size of their own. */
export type SizedIslandState =
  | "collapsed"
  | "idle"
  | "peek"
  | "docking"
  | "empty-pill"
  | "notification"
  | "notification-actions"
  | "expanded"
  | "timer"
  | "music"
  | "music-expanded"
  | "volume"
  | "hud"
  | "shelf"
  | "clipboard"
  | "memo";

/** Names that take the idle size and only choose the pill pet's animation. */
export type AnimationOnlyIslandState =
  | "blocked"
  | "context"
  | "reading"
  | "answer-ready"
  | "consent"
  | "translate"
  | "tool-approval"
  | "cloud-consent";

export type IslandState = SizedIslandState | AnimationOnlyIslandState;

/** How the island looks while the pet roams the desktop. */
export type OutsideBehavior = "empty-pill" | "hide" | "hidden";

/** Width, height and corner radius of the pill, CSS px. */
export interface IslandSize {
  width: number;
  height: number;
  radius: number;
}

export const IslandStateSizes: Readonly<Record<SizedIslandState, IslandSize>> = {
  collapsed: { width: 126, height: 38, radius: 19 },
  idle: { width: 194, height: 44, radius: 22 },
  peek: { width: 208, height: 48, radius: 24 },
  docking: { width: 184, height: 48, radius: 24 },
  "empty-pill": { width: 88, height: 26, radius: 13 },
  notification: { width: 376, height: 58, radius: 29 },
  "notification-actions": { width: 376, height: 114, radius: 28 },
  expanded: { width: 408, height: 472, radius: 28 },
  timer: { width: 340, height: 54, radius: 27 },
  music: { width: 356, height: 58, radius: 28 },
  "music-expanded": { width: 384, height: 184, radius: 28 },
  volume: { width: 292, height: 48, radius: 24 },
  hud: { width: 318, height: 50, radius: 25 },
  shelf: { width: 388, height: 236, radius: 26 },
  clipboard: { width: 408, height: 282, radius: 26 },
  memo: { width: 424, height: 272, radius: 26 },
};

/** The size of a state; a state without one takes the idle size. */
export function sizeOfState(state: string): IslandSize {
  return Object.prototype.hasOwnProperty.call(IslandStateSizes, state)
    ? IslandStateSizes[state as SizedIslandState]
    : IslandStateSizes.idle;
}
