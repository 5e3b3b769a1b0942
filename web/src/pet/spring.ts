// Damped springs for smooth motion.
export interface SpringConfig {
  stiffness: number;
  damping: number;
  mass: number;
  /** Offset and speed below which the spring snaps onto its target. */
  precision?: number;
}

export const SpringPresets = {
  liquid: { stiffness: 220, damping: 20, mass: 1, precision: 0.005 },
  bouncy: { stiffness: 260, damping: 14, mass: 0.8, precision: 0.005 },
} as const satisfies Record<string, SpringConfig>;

export type SpringPresetName = keyof typeof SpringPresets;

const DEFAULT_PRECISION = 0.001;

/** Damped spring advanced once per frame by its owner. */
export class Spring {
  value: number;
  target: number;
  /** Owners may write it directly to kick the spring. */
  velocity = 0;
  config: SpringConfig;

  constructor(startValue: number, config: SpringConfig = SpringPresets.liquid) {
    this.value = startValue;
    this.target = startValue;
    this.config = config;
  }

  /** On its target and at rest: stepping it changes nothing, so it needs no frames. */
  isSettled(): boolean {
    return this.value === this.target && this.velocity === 0;
  }

  setTarget(value: number): void {
    this.target = value;
  }

  /** Semi-implicit Euler: the updated velocity moves the value. */
  update(dt: number): void {
    const { stiffness, damping, mass } = this.config;
    const precision = this.config.precision ?? DEFAULT_PRECISION;
    const displacement = this.value - this.target;
    const force = -stiffness * displacement - damping * this.velocity;
    this.velocity += (force / mass) * dt;
    this.value += this.velocity * dt;
    // Snapping makes a settled spring sit exactly on its target instead of
    // creeping towards it for ever.
    if (Math.abs(displacement) < precision && Math.abs(this.velocity) < precision) {
      this.value = this.target;
      this.velocity = 0;
    }
  }
}
