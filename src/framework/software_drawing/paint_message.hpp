#pragma once
// What the page tells the window about its painting, posted by the shim
// without an answer: {"t": token, "moving": bool} when something on the page
// starts moving fast (true) or a change has ended (false),
// {"t": token, "spots": {...}} for the soft round spots a layer over the page
// paints in its place (see gtk/spot_layer.hpp), {"t": token, "beneath": {...}}
// for spots of the same form a layer beneath the page paints (the free pet's
// ground shadow), and {"t": token, "shadows":
// [...]} for the soft box shadows a layer beneath the page paints in its place
// (see gtk/shadow_layer.hpp), {"t": token, "faded": [...]} for rounded boxes
// the window shows at an opacity of their own (see gtk/fade_layer.hpp), and
// {"t": token, "shapes": [...]} for where the page draws anything at all (see
// gtk/view_mask.hpp).
//
// "spots": {"brushes": [[offset, alpha, offset, alpha, ...], ...],
//           "items": [x, y, rx, ry, r, g, b, alpha, brush, ...]}
// A brush is a radial fall-off from the centre (offset 0) to the edge
// (offset 1), offsets rising; an item is an ellipse centred at x, y (page px)
// with radii rx, ry, painted in colour r, g, b (0 to 255) at alpha (0 to 1)
// times the brush's alpha, nine numbers an item.
//
// "shadows": [x, y, width, height, radius, blur, r, g, b, alpha, ...]: ten
// numbers a box (see soft_box.hpp), its offset already applied.
//
// "faded": [x, y, width, height, radius, alpha, ...]: six numbers a rounded
// box, alpha above 0 and below 1.
//
// "shapes": [x, y, width, height, radius, ...]: five numbers a rounded box;
// with them may come "placed": [id, a, b, c, d, e, f, ...]: convex outlines,
// for turned things a box would hug loosely, each a form the page told
// before placed on the page by the map x' = a x + c y + e, y' = b x + d y + f,
// and "forms": [id, n, x1, y1, ..., xn, yn, ...]: forms told with this word
// (the corners of each in order, in its own units), named by a whole number.
// A walking pet's parts keep their forms and change only their maps, so a
// frame's word carries seven numbers a part instead of its corners. The
// boxes and the placed outlines together are all the page draws in; the
// forms are kept while placed (see outline_forms.hpp).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.hpp"
#include "framework/software_drawing/soft_box.hpp"

namespace pelko::framework::software_drawing {

struct BrushStop {
  double offset = 0;
  double alpha = 0;
};

struct Spot {
  double x = 0;
  double y = 0;
  double rx = 0;
  double ry = 0;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  double alpha = 0;
  std::size_t brush = 0;
};

struct SpotFrame {
  std::vector<std::vector<BrushStop>> brushes;
  std::vector<Spot> spots;
};

struct RoundedBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double radius = 0;
  bool operator==(const RoundedBox&) const = default;
};

struct Corner {
  double x = 0;
  double y = 0;
};

// A rounded box the window shows at alpha, whatever the page paints there.
struct FadedBox {
  RoundedBox box;
  double alpha = 1;
  bool operator==(const FadedBox&) const = default;
};

// A convex polygon, its corners in order (either way round).
struct Outline {
  std::vector<Corner> corners;
};

// An outline in its own units, named by the page.
struct OutlineForm {
  std::uint32_t id = 0;
  Outline outline;
};

// Where an outline told as a form lies on the page: x' = a x + c y + e, y' = b x + d y + f.
struct PlacedForm {
  std::uint32_t id = 0;
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double e = 0;
  double f = 0;
};

// Where the page draws anything at all.
struct PageShapes {
  std::vector<RoundedBox> boxes;
  std::vector<Outline> outlines;
};

struct PaintMessage {
  std::string token;
  std::optional<bool> moving;
  std::optional<SpotFrame> spots;
  std::optional<SpotFrame> beneath;
  std::optional<std::vector<SoftBox>> shadows;
  std::optional<std::vector<FadedBox>> faded;
  // With the shapes: its boxes read, its outlines placed from the forms (see outline_forms.hpp).
  std::optional<PageShapes> shapes;
  std::vector<OutlineForm> forms;
  std::vector<PlacedForm> placed;
};

// Far more than a page paints at once; a frame beyond them is refused.
inline constexpr std::size_t kMaxSpots = 512;
inline constexpr std::size_t kMaxBrushes = 64;
inline constexpr std::size_t kMaxBrushStops = 16;
inline constexpr double kMaxSpotRadius = 8192;
inline constexpr std::size_t kMaxShadows = 16;
inline constexpr double kMaxShadowBlur = 256;
inline constexpr std::size_t kMaxShapes = 64;
inline constexpr std::size_t kMaxFaded = 16;
inline constexpr std::size_t kMaxOutlineCorners = 32;
inline constexpr double kMaxFormId = 2147483647;

// Fails, with the reason, for text that is not such a message.
Expected<PaintMessage> parse_paint_message(std::string_view text);

}  // namespace pelko::framework::software_drawing
