// The shape every language's texts share.
import type { en } from "./dictionaries/en";

/** One language's texts; every language carries exactly the English keys. */
export type Dictionary = typeof en;
