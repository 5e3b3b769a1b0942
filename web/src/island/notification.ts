// What a notification card shows.
/** A button on a notification card. */
export interface IslandNotificationAction {
  id: string;
  label: string;
  primary?: boolean | null;
}

/** What a notification card shows; every field is optional. */
export interface IslandNotification {
  appName?: string;
  /** An image address, SVG markup or an icon key such as "internal". */
  appIcon?: string;
  icon?: string;
  title?: string;
  text?: string;
  actions?: IslandNotificationAction[];
}
