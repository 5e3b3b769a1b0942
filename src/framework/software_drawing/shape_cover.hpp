#pragma once
// The whole pixels a shape of the page covers, as runs of rows: what the
// view's clip is built from.

#include <vector>

#include "framework/software_drawing/paint_message.hpp"

namespace pelko::framework::software_drawing {

// Pixels left to right of one row of pixels: [left, right).
struct RowRun {
  int row = 0;
  int left = 0;
  int right = 0;
};

// A rounded box covers the pixels of the rows whose centres it holds, from
// the first to the last pixel it reaches in each.
std::vector<RowRun> covered_rows(const RoundedBox& box);

// An outline covers a pixel when the pixel's centre lies inside it. Where the
// view's old pixels lie beside an edge (behind a walking pet), a pixel the
// edge only grazes would show them whole: losing the page's faint
// anti-aliasing there is the lesser loss.
std::vector<RowRun> covered_rows(const Outline& outline);

}  // namespace pelko::framework::software_drawing
