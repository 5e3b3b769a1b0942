import { Feature } from "../lifecycle/feature";

/** The page's chirps and chimes. Not built yet. */
export class SoundEngine extends Feature {}
