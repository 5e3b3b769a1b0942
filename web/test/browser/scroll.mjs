// Finds boxes that a view has scrolled; runs inside the page (passed to the
// page as is, in the browser checks and in the real program's).

/**
 * The document and every box in the island that is no scrolling list are
 * told to scroll; answers those whose scroll offsets are then not 0, one line
 * each. A box that can scroll at all can be scrolled by a view (a focus, a
 * read-out taller than it), and leaves every later view shifted.
 */
export function scrolledBoxes() {
  const island = document.querySelector(".pelko-island");
  const boxes = [document.scrollingElement, island, ...island.querySelectorAll("*")];
  const scrolled = [];
  for (const box of boxes) {
    const { overflowX, overflowY } = getComputedStyle(box);
    if (![overflowX, overflowY].some((o) => o === "auto" || o === "scroll")) {
      box.scrollTop = 40;
      box.scrollLeft = 40;
    }
    if (box.scrollTop !== 0 || box.scrollLeft !== 0)
      scrolled.push(
        `${box.tagName} ${box.id || box.className}: ${box.scrollLeft}, ${box.scrollTop}`,
      );
  }
  return scrolled;
}
