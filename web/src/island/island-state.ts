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
