// Finds text whose ink a clipping box cuts, measured the way the page's own
// fonts draw it; runs inside the page (it is passed to page.evaluate as is).

/**
 * Every shown text node whose glyphs reach outside a box that clips them (its
 * own or an ancestor's `overflow: hidden/clip`), vertically: a cut accent or
 * descender. Lines wholly outside the box (clamped away) are meant to be hidden.
 * Answers one line of text per fault.
 */
export function clippedGlyphs() {
  const SLACK = 0.5;
  const pen = document.createElement("canvas").getContext("2d");
  for (const animation of document.getAnimations()) {
    try {
      animation.finish();
    } catch {
      // An endless animation cannot finish; it moves nothing that clips.
    }
  }
  const overflowY = (el) => getComputedStyle(el).overflowY;
  const inner = (box) => {
    const top = box.getBoundingClientRect().top + box.clientTop;
    return { box, top, bottom: top + box.clientHeight };
  };
  /**
   * The boxes that clip el, nearest first, up to the first one that scrolls:
   * a list cuts its rows where the user scrolled it, and only the list's own
   * box, not its rows, is then any outer box's concern.
   */
  const clipBoxes = (el) => {
    const boxes = [];
    for (let box = el; box && box !== document.documentElement; box = box.parentElement) {
      const overflow = overflowY(box);
      if (overflow === "auto" || overflow === "scroll") return { boxes, scroller: inner(box) };
      if (overflow === "hidden" || overflow === "clip") boxes.push(inner(box));
    }
    return { boxes, scroller: null };
  };
  const name = (el) =>
    el.tagName.toLowerCase() +
    (el.id ? `#${el.id}` : "") +
    [...el.classList].map((c) => `.${c}`).join("");
  const faults = [];
  for (const el of document.body.querySelectorAll("*")) {
    if (el instanceof SVGElement || el.closest("select, textarea")) continue;
    const texts = [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE && n.data.trim());
    if (texts.length === 0) continue;
    if (!el.checkVisibility({ opacityProperty: true, visibilityProperty: true })) continue;
    const style = getComputedStyle(el);
    pen.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const { boxes, scroller } = clipBoxes(el);
    for (const node of texts) {
      const ink = pen.measureText(node.data);
      const range = document.createRange();
      range.selectNodeContents(node);
      for (const line of range.getClientRects()) {
        if (line.width === 0) continue;
        // Scrolled partly out of its list, or clamped away wholly: hidden on purpose.
        if (scroller && (line.top < scroller.top || line.bottom > scroller.bottom)) continue;
        if (boxes.some(({ top, bottom }) => line.bottom <= top || line.top >= bottom)) continue;
        const baseline = line.top + ink.fontBoundingBoxAscent;
        const inkTop = baseline - ink.actualBoundingBoxAscent;
        const inkBottom = baseline + ink.actualBoundingBoxDescent;
        for (const { box, top, bottom } of boxes) {
          if (inkTop < top - SLACK || inkBottom > bottom + SLACK)
            faults.push(
              `"${node.data.trim().slice(0, 30)}" in ${name(el)}: ink ${inkTop.toFixed(1)}..${inkBottom.toFixed(1)}, ` +
                `${name(box)} clips to ${top.toFixed(1)}..${bottom.toFixed(1)}`,
            );
        }
      }
    }
  }
  return [...new Set(faults)];
}
