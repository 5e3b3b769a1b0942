// Which laptop the typing pet gets.
export type PetPlatform = "macos" | "windows" | "linux";

interface NavigatorWithUaData {
  userAgent?: string;
  platform?: string;
  userAgentData?: { platform?: string };
}

/**
 * Which laptop the typing pet gets: the silver one on a Mac, the dark one
 * with the four squares on Windows and on unknown systems, and on Linux the
 * dark one with a plain lid, as no one mark stands for the Linux desktops.
 */
export function detectPlatform(): PetPlatform {
  if (typeof navigator === "undefined") return "windows";
  const nav = navigator as NavigatorWithUaData;
  const agent = (nav.userAgent ?? "").toLowerCase();
  const platform = (nav.userAgentData?.platform || nav.platform || "").toLowerCase();
  const mentions = (word: string) => agent.includes(word) || platform.includes(word);
  if (mentions("mac")) return "macos";
  if (mentions("win")) return "windows";
  if (mentions("linux")) return "linux";
  return "windows";
}

export function isMacPlatform(): boolean {
  return detectPlatform() === "macos";
}
