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

/** A layer group whose CSS transforms turn about (x, y) in figure units. */
export function layerGroup(id: string, x: number, y: number, content: string): string {
  return `<g id="${id}" style="transform-origin:${x}px ${y}px;transform-box:view-box">${content}</g>`;
}
