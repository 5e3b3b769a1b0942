// Inline paint keeps the figure independent of the page's style sheet; only
// the colours come from the page, through the --pet-* custom properties.

export function bodyPaint(strokeWidth: number): string {
  return `style="fill:var(--pet-body);stroke:var(--pet-outline);stroke-width:${strokeWidth};stroke-linejoin:round;stroke-linecap:round"`;
}

export function linePaint(colour: string, width: number): string {
  return `style="fill:none;stroke:${colour};stroke-width:${width};stroke-linecap:round;stroke-linejoin:round"`;
}

export function fillPaint(colour: string): string {
  return `style="fill:${colour}"`;
}

/** The attribute naming the point (x, y) in figure units that a layer turns and scales about. */
export function pivotAttribute(x: number, y: number): string {
  return `data-pivot="${x} ${y}"`;
}

/** A layer group that turns about (x, y) in figure units (see `pivotAttribute`). */
export function layerGroup(id: string, x: number, y: number, content: string): string {
  return `<g id="${id}" ${pivotAttribute(x, y)}>${content}</g>`;
}
