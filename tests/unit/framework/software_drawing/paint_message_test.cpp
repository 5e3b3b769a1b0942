// Reading the page's word about its painting: a fast motion, and the spots a layer paints.
#include "framework/software_drawing/paint_message.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pelko::framework::software_drawing {
namespace {

// Feeds JSON texts to parse_paint_message and checks the fields read from them, then checks that
// malformed or excessive texts are refused. Most parts travel as flat number arrays cut into
// fixed-size groups, so the tests pick values that differ by position and would expose a shifted
// field. Forms are the exception, as each carries its own corner count. A part missing from the
// text stays unset, which is different from a part sent empty.
TEST(PaintMessage, ReadsMotionAndSpots) {
  auto motion = parse_paint_message(R"({"t":"abc","moving":true})");
  ASSERT_TRUE(motion) << motion.error();
  EXPECT_EQ(motion->token, "abc");
  EXPECT_EQ(motion->moving, true);
  EXPECT_FALSE(motion->spots);

  // A brush is a run of offset and alpha pairs, so six numbers give three stops: (0, 1), (0.5,
  // 0.4) and (1, 0). A spot takes nine numbers: x, y, rx, ry, red, green, blue, alpha and the
  // index of its brush. Eighteen numbers therefore make two spots, both using brush 0.
  auto spots = parse_paint_message(
      R"({"t":"abc","spots":{"brushes":[[0,1,0.5,0.4,1,0]],)"
      R"("items":[960,40,12.5,12.5,52,211,153,0.45,0, 900,30,300,60,255,0,0,1,0]}})");
  ASSERT_TRUE(spots) << spots.error();
  ASSERT_EQ(spots->spots->brushes.size(), 1u);
  EXPECT_EQ(spots->spots->brushes[0].size(), 3u);
  EXPECT_DOUBLE_EQ(spots->spots->brushes[0][1].offset, 0.5);
  ASSERT_EQ(spots->spots->spots.size(), 2u);
  const Spot& dot = spots->spots->spots[0];
  EXPECT_DOUBLE_EQ(dot.x, 960);
  EXPECT_DOUBLE_EQ(dot.rx, 12.5);
  EXPECT_EQ(dot.green, 211);
  EXPECT_DOUBLE_EQ(dot.alpha, 0.45);

  // A shadow takes ten numbers, with the blur sixth and the alpha last. A shape box takes five,
  // ending in its radius.
  auto boxes = parse_paint_message(
      R"({"t":"abc","shadows":[780,26,356,58,29,38,0,0,0,0.55],"shapes":[779,11,358,60,30]})");
  ASSERT_TRUE(boxes) << boxes.error();
  ASSERT_EQ(boxes->shadows->size(), 1u);
  EXPECT_DOUBLE_EQ((*boxes->shadows)[0].blur, 38);
  EXPECT_DOUBLE_EQ((*boxes->shadows)[0].alpha, 0.55);
  ASSERT_EQ(boxes->shapes->boxes.size(), 1u);
  EXPECT_DOUBLE_EQ(boxes->shapes->boxes[0].radius, 30);
  EXPECT_TRUE(boxes->shapes->outlines.empty());

  // A faded box is the five numbers of a shape box followed by an opacity.
  auto faded = parse_paint_message(R"({"t":"abc","shadows":[],"faded":[779,11,358,60,30,0.7]})");
  ASSERT_TRUE(faded) << faded.error();
  ASSERT_EQ(faded->faded->size(), 1u);
  EXPECT_DOUBLE_EQ((*faded->faded)[0].box.width, 358);
  EXPECT_DOUBLE_EQ((*faded->faded)[0].alpha, 0.7);
  // The empty array was sent, so `shadows` is set and holds nothing.
  EXPECT_TRUE(faded->shadows->empty());

  // A form is its id, a corner count and that many x, y pairs: 7, 3 and six numbers, then 2, 4 and
  // eight numbers. A placement takes seven numbers, the id and then the six of its transform, so 9
  // is followed by 0, 1, -1, 0, 30.5, 4. No form 9 is told here, yet the message is accepted:
  // reading does not match placements to forms.
  auto outlines = parse_paint_message(
      R"({"t":"abc","shapes":[],"forms":[7, 3, 10,10, 20,10, 15,18.5, 2, 4, 0,0, 4,0, 4,4, 0,4],)"
      R"("placed":[7, 1,0,0,1,0,0, 9, 0,1,-1,0,30.5,4]})");
  ASSERT_TRUE(outlines) << outlines.error();
  ASSERT_EQ(outlines->forms.size(), 2u);
  EXPECT_EQ(outlines->forms[0].id, 7u);
  ASSERT_EQ(outlines->forms[0].outline.corners.size(), 3u);
  EXPECT_DOUBLE_EQ(outlines->forms[0].outline.corners[2].y, 18.5);
  EXPECT_EQ(outlines->forms[1].outline.corners.size(), 4u);
  ASSERT_EQ(outlines->placed.size(), 2u);
  EXPECT_EQ(outlines->placed[1].id, 9u);
  EXPECT_DOUBLE_EQ(outlines->placed[1].c, -1);
  EXPECT_DOUBLE_EQ(outlines->placed[1].e, 30.5);

  // `beneath` has the same layout as `spots` but fills a field of its own, leaving `spots` unset.
  auto ground = parse_paint_message(
      R"({"t":"abc","beneath":{"brushes":[[0,1,1,0]],"items":[80,147,38,7,45,62,54,0.16,0]}})");
  ASSERT_TRUE(ground) << ground.error();
  EXPECT_FALSE(ground->spots);
  ASSERT_EQ(ground->beneath->spots.size(), 1u);
  EXPECT_DOUBLE_EQ(ground->beneath->spots[0].ry, 7);

  // Empty lists are a valid message: `spots` is present with nothing in it.
  auto cleared = parse_paint_message(R"({"t":"abc","spots":{"brushes":[],"items":[]}})");
  ASSERT_TRUE(cleared) << cleared.error();
  EXPECT_TRUE(cleared->spots->spots.empty());
}

TEST(PaintMessage, RefusesWhatIsNoSuchMessage) {
  // A brush the first test also accepts, so each text in the loop fails because of its items.
  // Being the only brush, it makes 0 the one valid index.
  const std::string brush = R"("brushes":[[0,1,1,0]])";
  const char* items[] = {
      R"([1,2,3,4,5,6,7,0.5])",       // eight numbers
      R"([1,2,0,4,5,6,7,0.5,0])",     // no radius
      R"([1,2,3,9000,5,6,7,0.5,0])",  // too large
      R"([1,2,3,4,256,6,7,0.5,0])",   // no colour
      R"([1,2,3,4,5,6,7,1.5,0])",     // alpha above 1
      R"([1,2,3,4,5,6,7,0.5,1])",     // no such brush
      R"([1,2,3,4,5,6,7,0.5,0.5])",   // half a brush
      R"([1,"2",3,4,5,6,7,0.5,0])",   // a text
  };
  for (const char* item : items) {
    const std::string text = R"({"t":"x","spots":{)" + brush + R"(,"items":)" + item + "}}";
    EXPECT_FALSE(parse_paint_message(text)) << text;
  }
  // Each text breaks one rule, such as a message with no part besides the token, a repeated key, a
  // brush alpha of 2, or a brush with an odd count of numbers. A faded opacity must lie strictly
  // between 0 and 1, and forms or placements need `shapes` beside them, even if it is empty.
  const char* others[] = {
      R"([1])",
      R"({"t":"x"})",
      R"({"t":"x","moving":1})",
      R"({"t":"x","moving":true,"moving":false})",
      R"({"t":"x","spots":{"brushes":[[0.5,1,0.2,0]],"items":[]}})",  // offsets falling
      R"({"t":"x","spots":{"brushes":[[0,2]],"items":[]}})",
      R"({"t":"x","spots":{"brushes":[[0,1,1]],"items":[]}})",
      R"({"t":"x","spots":{"items":[]}})",
      R"({"t":"x","beneath":{"brushes":[[0,1]],"items":[1,2,3]}})",
      R"({"t":"x","shadows":[1,2,3,4,5,6,7,8,9]})",        // nine numbers
      R"({"t":"x","shadows":[1,2,0,4,5,6,7,8,9,0.5]})",    // no width
      R"({"t":"x","shadows":[1,2,3,4,5,300,7,8,9,0.5]})",  // blur beyond reason
      R"({"t":"x","faded":[1,2,3,4,5]})",                  // five numbers
      R"({"t":"x","faded":[1,2,3,4,5,1]})",                // not faded at all
      R"({"t":"x","faded":[1,2,3,4,5,0]})",                // gone, not faded
      R"({"t":"x","faded":[1,2,0,4,5,0.5]})",              // no width
      R"({"t":"x","faded":[1,2,3,4,-5,0.5]})",             // a radius below 0
      R"({"t":"x","faded":[1,2,3,4,5,"0.5"]})",            // a text
      R"({"t":"x","shapes":[1,2,3,4]})",
      R"({"t":"x","shapes":[1,2,-3,4,5]})",
      R"({"t":"x","forms":[1,3,0,0,1,0,0,1]})",                // without the shapes
      R"({"t":"x","placed":[1,1,0,0,1,0,0]})",                 // without the shapes
      R"({"t":"x","shapes":[],"forms":[1,2,0,0,1,0]})",        // two corners
      R"({"t":"x","shapes":[],"forms":[1,3,0,0,1,0,0]})",      // a corner short
      R"({"t":"x","shapes":[],"forms":[1,3.5,0,0,1,0,0,1]})",  // half a corner
      R"({"t":"x","shapes":[],"forms":[1,3,0,0,1,0,0,1e6]})",  // beyond reason
      R"({"t":"x","shapes":[],"forms":[-1,3,0,0,1,0,0,1]})",   // a name below 0
      R"({"t":"x","shapes":[],"forms":[1.5,3,0,0,1,0,0,1]})",  // half a name
      R"({"t":"x","shapes":[],"forms":[1]})",                  // a name alone
      R"({"t":"x","shapes":[],"forms":{"n":3}})",
      R"({"t":"x","shapes":[],"placed":[1,1,0,0,1,0]})",       // six numbers
      R"({"t":"x","shapes":[],"placed":[1e10,1,0,0,1,0,0]})",  // a name beyond reason
      R"({"t":"x","shapes":[],"placed":[1,1,0,0,1,0,"0"]})",   // a text
  };
  for (const char* text : others)
    EXPECT_FALSE(parse_paint_message(text)) << text;

  std::string many = R"({"t":"x","spots":{"brushes":[[0,1]],"items":[)";
  // Counting up to and including kMaxSpots yields one spot more than the limit. Each spot keeps
  // within the ranges tested above, so its own numbers give no cause for refusal.
  for (std::size_t i = 0; i <= kMaxSpots; ++i)
    many += std::string(i ? "," : "") + "1,1,1,1,1,1,1,1,0";
  EXPECT_FALSE(parse_paint_message(many + "]}}"));

  std::string crowd = R"({"t":"x","shapes":[],"forms":[)";
  std::string placed = R"({"t":"x","shapes":[],"placed":[)";
  // Builds kMaxShapes + 1 forms and as many placements in separate texts, so each list is held to
  // the limit by itself.
  for (std::size_t i = 0; i <= kMaxShapes; ++i) {
    crowd += std::string(i ? "," : "") + "1,3,0,0,1,0,0,1";
    placed += std::string(i ? "," : "") + "1,1,0,0,1,0,0";
  }
  EXPECT_FALSE(parse_paint_message(crowd + "]}"));
  EXPECT_FALSE(parse_paint_message(placed + "]}"));
}

}  // namespace
}  // namespace pelko::framework::software_drawing
