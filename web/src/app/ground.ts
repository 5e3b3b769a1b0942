// Where the free pet's ground line lies on the page.
/** Room kept between the ground line and the bottom of the page. */
const GROUND_MARGIN = 160;
const MIN_GROUND = 100;

/**
 * The free pet's ground line in CSS px for a page `pageHeight` high: from the
 * work area's height (physical px) and scale factor when both are known, never
 * below the page-based line's floor nor lower than the page allows.
 */
export function computeGroundY(pageHeight: number, height?: number, scale?: number): number {
  const pageLine = pageHeight - GROUND_MARGIN;
  if (height !== undefined && scale !== undefined && scale > 0) {
    const logical = Math.round(height / scale);
    return Math.max(MIN_GROUND, Math.min(pageLine, logical - GROUND_MARGIN));
  }
  return Math.max(MIN_GROUND, pageLine);
}
