// Reading what the page tells the window about its painting.
#include "framework/software_drawing/paint_message.hpp"

#include <cmath>

#include "core/json.hpp"
#include "core/json_parse.hpp"

namespace pelko::framework::software_drawing {
namespace {

// Turns the text of one posted message into a PaintMessage, or into the reason it was refused.
// parse_paint_message checks the outer object and hands the lists and spot objects to the readers
// above it, which check counts and ranges before they build a value. Apart from brushes and forms,
// the lists are flat runs of numbers cut into records of a fixed length, such as the nine of a
// spot. The first failure ends the whole parse, so a caller gets a complete message or none.
// Shapes must be read before forms and placed, which are refused without them.
constexpr std::size_t kItemNumbers = 9;

// The type is tested first, so get<double>() runs on numbers only. The range checks of the readers
// lean on the finite test: every comparison with a NaN is false, so a NaN would slip past a check
// such as offset < 0 || offset > 1.
bool finite_number(const Json& value) {
  return value.is_number() && std::isfinite(value.get<double>());
}

Expected<std::vector<BrushStop>> read_brush(const Json& value) {
  // An empty list is refused here, unlike in the other readers, so an accepted brush has at least
  // one stop. 32 numbers are 16 stops and pass; 34 would be 17 and fail.
  if (!value.is_array() || value.empty() || value.size() % 2 != 0 ||
      value.size() / 2 > kMaxBrushStops)
    return fail("a brush is 1 to 16 pairs of offset and alpha");
  std::vector<BrushStop> stops;
  for (std::size_t i = 0; i < value.size(); i += 2) {
    if (!finite_number(value[i]) || !finite_number(value[i + 1]))
      return fail("a brush holds numbers only");
    const BrushStop stop{value[i].get<double>(), value[i + 1].get<double>()};
    if (stop.offset < 0 || stop.offset > 1 || stop.alpha < 0 || stop.alpha > 1)
      return fail("a brush's offsets and alphas lie within 0 and 1");
    // Equal neighbours pass and only a step back is refused: 0, 0.5, 0.5, 1 is taken, 0, 0.6, 0.5
    // is not. The empty test comes first because back() needs an element.
    if (!stops.empty() && stop.offset < stops.back().offset) return fail("a brush's offsets rise");
    stops.push_back(stop);
  }
  return stops;
}

// Serves both "spots" and "beneath". The brushes are read before the items, because an item's
// brush number is checked against the count of brushes already in the frame.
Expected<SpotFrame> read_spots(const Json& value) {
  if (!value.is_object()) return fail("spots are an object");
  const auto brushes = value.find("brushes");
  const auto items = value.find("items");
  if (brushes == value.end() || !brushes->is_array() || brushes->size() > kMaxBrushes)
    return fail("spots need a list of at most 64 brushes");
  // An empty list passes, since 0 % 9 is 0, and gives a frame without spots, which the message
  // still tells apart from no frame at all.
  if (items == value.end() || !items->is_array() || items->size() % kItemNumbers != 0 ||
      items->size() / kItemNumbers > kMaxSpots)
    return fail("spots need a list of at most 512 items of nine numbers");
  SpotFrame frame;
  for (const Json& brush : *brushes) {
    auto stops = read_brush(brush);
    if (!stops) return fail(stops.error());
    frame.brushes.push_back(std::move(*stops));
  }
  for (std::size_t i = 0; i < items->size(); i += kItemNumbers) {
    double n[kItemNumbers];
    for (std::size_t k = 0; k < kItemNumbers; ++k) {
      if (!finite_number((*items)[i + k])) return fail("a spot holds numbers only");
      n[k] = (*items)[i + k].get<double>();
    }
    const bool colour_ok =
        n[4] >= 0 && n[4] <= 255 && n[5] >= 0 && n[5] <= 255 && n[6] >= 0 && n[6] <= 255;
    if (!(n[2] > 0 && n[2] <= kMaxSpotRadius && n[3] > 0 && n[3] <= kMaxSpotRadius))
      return fail("a spot's radii lie above 0 and within 8192");
    if (!colour_ok || n[7] < 0 || n[7] > 1)
      return fail("a spot's colour lies within 0 and 255, its alpha within 0 and 1");
    // With two brushes, 0 and 1 pass while 1.5 and 2 fail; with none, every item fails. A number
    // that passes is whole and not negative, so the cast to size_t below keeps its value.
    if (n[8] < 0 || n[8] != std::floor(n[8]) || n[8] >= static_cast<double>(frame.brushes.size()))
      return fail("a spot names a brush of the list");
    // Colours may come as fractions and go to the nearest level, 127.5 to 128. The check against 0
    // and 255 above keeps the rounded value within a byte.
    frame.spots.push_back(Spot{n[0], n[1], n[2], n[3], static_cast<std::uint8_t>(std::lround(n[4])),
                               static_cast<std::uint8_t>(std::lround(n[5])),
                               static_cast<std::uint8_t>(std::lround(n[6])), n[7],
                               static_cast<std::size_t>(n[8])});
  }
  return frame;
}

constexpr std::size_t kShadowNumbers = 10;

Expected<std::vector<SoftBox>> read_shadows(const Json& value) {
  if (!value.is_array() || value.size() % kShadowNumbers != 0 ||
      value.size() / kShadowNumbers > kMaxShadows)
    return fail("shadows are a list of at most 16 boxes of ten numbers");
  std::vector<SoftBox> boxes;
  for (std::size_t i = 0; i < value.size(); i += kShadowNumbers) {
    double n[kShadowNumbers];
    for (std::size_t k = 0; k < kShadowNumbers; ++k) {
      if (!finite_number(value[i + k])) return fail("a shadow holds numbers only");
      n[k] = value[i + k].get<double>();
    }
    if (!(n[2] > 0 && n[2] <= kMaxSpotRadius && n[3] > 0 && n[3] <= kMaxSpotRadius))
      return fail("a shadow's box lies above 0 and within 8192 px");
    // A blur of 0 is taken and means a hard edge, which alpha_at handles apart. The radius needs
    // no upper limit here, as rounded() in soft_box.cpp clamps it to half the shorter side: 500 on
    // a box of 100 by 40 becomes 20.
    if (n[4] < 0 || n[5] < 0 || n[5] > kMaxShadowBlur)
      return fail("a shadow's radius is not negative, its blur within 0 and 256");
    const bool colour_ok =
        n[6] >= 0 && n[6] <= 255 && n[7] >= 0 && n[7] <= 255 && n[8] >= 0 && n[8] <= 255;
    if (!colour_ok || n[9] < 0 || n[9] > 1)
      return fail("a shadow's colour lies within 0 and 255, its alpha within 0 and 1");
    boxes.push_back(SoftBox{n[0], n[1], n[2], n[3], n[4], n[5],
                            static_cast<std::uint8_t>(std::lround(n[6])),
                            static_cast<std::uint8_t>(std::lround(n[7])),
                            static_cast<std::uint8_t>(std::lround(n[8])), n[9]});
  }
  return boxes;
}

constexpr std::size_t kShapeNumbers = 5;

Expected<std::vector<RoundedBox>> read_shapes(const Json& value) {
  if (!value.is_array() || value.size() % kShapeNumbers != 0 ||
      value.size() / kShapeNumbers > kMaxShapes)
    return fail("shapes are a list of at most 64 boxes of five numbers");
  std::vector<RoundedBox> boxes;
  for (std::size_t i = 0; i < value.size(); i += kShapeNumbers) {
    double n[kShapeNumbers];
    for (std::size_t k = 0; k < kShapeNumbers; ++k) {
      if (!finite_number(value[i + k])) return fail("a shape holds numbers only");
      n[k] = value[i + k].get<double>();
    }
    // A size of 0 is accepted, where shadows and faded boxes refuse it: covered_rows gives no rows
    // for such a box. An overlong radius is cut down there too.
    if (!(n[2] >= 0 && n[2] <= kMaxSpotRadius && n[3] >= 0 && n[3] <= kMaxSpotRadius) || n[4] < 0)
      return fail("a shape's size lies within 0 and 8192 px, its radius is not negative");
    boxes.push_back(RoundedBox{n[0], n[1], n[2], n[3], n[4]});
  }
  return boxes;
}

constexpr std::size_t kFadedNumbers = 6;

Expected<std::vector<FadedBox>> read_faded(const Json& value) {
  if (!value.is_array() || value.size() % kFadedNumbers != 0 ||
      value.size() / kFadedNumbers > kMaxFaded)
    return fail("faded boxes are a list of at most 16 boxes of six numbers");
  std::vector<FadedBox> boxes;
  for (std::size_t i = 0; i < value.size(); i += kFadedNumbers) {
    double n[kFadedNumbers];
    for (std::size_t k = 0; k < kFadedNumbers; ++k) {
      if (!finite_number(value[i + k])) return fail("a faded box holds numbers only");
      n[k] = value[i + k].get<double>();
    }
    if (!(n[2] > 0 && n[2] <= kMaxSpotRadius && n[3] > 0 && n[3] <= kMaxSpotRadius) || n[4] < 0)
      return fail("a faded box's size lies above 0 and within 8192 px, its radius is not negative");
    if (!(n[5] > 0 && n[5] < 1)) return fail("a faded box's alpha lies above 0 and below 1");
    boxes.push_back(FadedBox{RoundedBox{n[0], n[1], n[2], n[3], n[4]}, n[5]});
  }
  return boxes;
}

// Callers cast an accepted number to uint32_t. Being whole and within 0 and kMaxFormId, it fits
// without change, so two different ids cannot become one.
bool form_id(const Json& value) {
  return finite_number(value) && value.get<double>() >= 0 && value.get<double>() <= kMaxFormId &&
         value.get<double>() == std::floor(value.get<double>());
}

// Records differ in length, so the loop moves i itself: a form is its id, its corner count n and
// then 2n coordinates. With three corners a first form fills indices 0 to 7 and the next starts at
// 8.
Expected<std::vector<OutlineForm>> read_forms(const Json& value) {
  if (!value.is_array()) return fail("forms are a list of numbers");
  std::vector<OutlineForm> forms;
  for (std::size_t i = 0; i < value.size();) {
    // Tested only while numbers are left, so a list ending after its 64th form passes and the
    // start of a 65th is refused.
    if (forms.size() == kMaxShapes) return fail("forms are at most 64");
    // Both the id and the count must be there before value[i + 1] is read below.
    if (value.size() - i < 2 || !form_id(value[i]))
      return fail("a form is named by a whole number");
    const Json& count = value[i + 1];
    if (!finite_number(count) || count.get<double>() < 3 ||
        count.get<double>() > static_cast<double>(kMaxOutlineCorners) ||
        count.get<double>() != std::floor(count.get<double>()))
      return fail("a form has 3 to 32 corners");
    const auto corners = static_cast<std::size_t>(count.get<double>());
    // The subtraction cannot wrap below zero, as at least two numbers were found left above. Three
    // corners need six more numbers; without this check the loop below would read past the end of
    // the list.
    if (value.size() - i - 2 < 2 * corners) return fail("a form lacks corners");
    OutlineForm form{static_cast<std::uint32_t>(value[i].get<double>()), {}};
    for (std::size_t k = 0; k < corners; ++k) {
      const Json& x = value[i + 2 + 2 * k];
      const Json& y = value[i + 3 + 2 * k];
      if (!finite_number(x) || !finite_number(y)) return fail("a form holds numbers only");
      if (std::abs(x.get<double>()) > kMaxSpotRadius || std::abs(y.get<double>()) > kMaxSpotRadius)
        return fail("a form's corners lie within 8192 units");
      form.outline.corners.push_back(Corner{x.get<double>(), y.get<double>()});
    }
    forms.push_back(std::move(form));
    // Steps over the id, the count and the coordinates just read, to the id of the next form.
    i += 2 + 2 * corners;
  }
  return forms;
}

constexpr std::size_t kPlacedNumbers = 7;

// The id is not looked up among the forms of this message, since the page may have told that form
// in an earlier one. The six numbers of the map only have to be finite.
Expected<std::vector<PlacedForm>> read_placed(const Json& value) {
  if (!value.is_array() || value.size() % kPlacedNumbers != 0 ||
      value.size() / kPlacedNumbers > kMaxShapes)
    return fail("placed outlines are a list of at most 64 of seven numbers");
  std::vector<PlacedForm> placed;
  for (std::size_t i = 0; i < value.size(); i += kPlacedNumbers) {
    if (!form_id(value[i])) return fail("a placed outline names a form by a whole number");
    // Holds the map alone: the id at value[i] is checked apart, so n[0] to n[5] are the numbers at
    // i + 1 to i + 6.
    double n[kPlacedNumbers - 1];
    for (std::size_t k = 0; k + 1 < kPlacedNumbers; ++k) {
      if (!finite_number(value[i + 1 + k])) return fail("a placed outline holds numbers only");
      n[k] = value[i + 1 + k].get<double>();
    }
    placed.push_back(PlacedForm{static_cast<std::uint32_t>(value[i].get<double>()), n[0], n[1],
                                n[2], n[3], n[4], n[5]});
  }
  return placed;
}

}  // namespace

Expected<PaintMessage> parse_paint_message(std::string_view text) {
  auto parsed = parse_json_checked(text);
  if (!parsed || !parsed->value.is_object() || parsed->duplicate)
    return fail("a paint message is one JSON object");
  const Json& body = parsed->value;
  PaintMessage message;
  // A missing token, or one that is not a string, does not fail the parse: the token just stays
  // empty. The other keys are refused when their type is wrong.
  if (auto token = body.find("t"); token != body.end() && token->is_string())
    message.token = token->get<std::string>();
  if (auto moving = body.find("moving"); moving != body.end()) {
    if (!moving->is_boolean()) return fail("moving is true or false");
    message.moving = moving->get<bool>();
  }
  if (auto spots = body.find("spots"); spots != body.end()) {
    auto frame = read_spots(*spots);
    if (!frame) return fail(frame.error());
    message.spots = std::move(*frame);
  }
  if (auto beneath = body.find("beneath"); beneath != body.end()) {
    auto frame = read_spots(*beneath);
    if (!frame) return fail(frame.error());
    message.beneath = std::move(*frame);
  }
  if (auto shadows = body.find("shadows"); shadows != body.end()) {
    auto boxes = read_shadows(*shadows);
    if (!boxes) return fail(boxes.error());
    message.shadows = std::move(*boxes);
  }
  if (auto faded = body.find("faded"); faded != body.end()) {
    auto boxes = read_faded(*faded);
    if (!boxes) return fail(boxes.error());
    message.faded = std::move(*boxes);
  }
  if (auto shapes = body.find("shapes"); shapes != body.end()) {
    auto boxes = read_shapes(*shapes);
    if (!boxes) return fail(boxes.error());
    // The outlines start empty. Forms and placed maps are only stored beside the shapes here;
    // nothing in this parse joins them.
    message.shapes = PageShapes{std::move(*boxes), {}};
  }
  if (auto forms = body.find("forms"); forms != body.end()) {
    // Looks at what the block above has set, not at the text, so this block has to stay after the
    // one for shapes. The order of the keys in the JSON does not matter.
    if (!message.shapes) return fail("forms come with shapes");
    auto read = read_forms(*forms);
    if (!read) return fail(read.error());
    message.forms = std::move(*read);
  }
  if (auto placed = body.find("placed"); placed != body.end()) {
    if (!message.shapes) return fail("placed outlines come with shapes");
    auto read = read_placed(*placed);
    if (!read) return fail(read.error());
    message.placed = std::move(*read);
  }
  // Tests whether a key was given, not what it holds: "moving": false or an empty "shapes" list is
  // enough. Forms and placed need no mention, as they cannot get here without shapes. A token
  // alone is refused.
  if (!message.moving && !message.spots && !message.beneath && !message.shadows && !message.faded &&
      !message.shapes)
    return fail("a paint message says moving, spots, beneath, shadows, faded or shapes");
  return message;
}

}  // namespace pelko::framework::software_drawing
