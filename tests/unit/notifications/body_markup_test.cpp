// Notification bodies in the server's markup become the plain text the reader sees.
#include "notifications/body_markup.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pelko::notifications {
namespace {

TEST(BodyMarkup, TagsGoEntitiesAreDecodedEverythingElseStays) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<b>bold</b> and <i>it</i><u>u</u>", "bold and itu"},
      {"<B>loud</B>", "loud"},
      {R"(see <a href="https://x.example/?a=1&amp;b=2">the page</a>)", "see the page"},
      {R"(<img src="/tmp/a.png" alt="a > b"/>after)", "after"},
      {"<img src='x'>", ""},
      {"Tom &amp; Jerry &lt;b&gt; &quot;q&quot; &apos;s&apos;", "Tom & Jerry <b> \"q\" 's'"},
      {"&#60;&#x3C;&#X263A;", "<<\xE2\x98\xBA"},
      // Not markup: kept as written.
      {"1 < 2 and <script>x</script> <bold>", "1 < 2 and <script>x</script> <bold>"},
      {"AT&T, &unknown; &#0; &#xD800; &#1114112; &", "AT&T, &unknown; &#0; &#xD800; &#1114112; &"},
      {"<b unclosed", "<b unclosed"},
      // A decoded '<' never starts a tag.
      {"&lt;b&gt;x&lt;/b&gt;", "<b>x</b>"},
  };
  for (const auto& [markup, plain] : cases)
    EXPECT_EQ(plain_body_text(markup), plain) << markup;
}

}  // namespace
}  // namespace pelko::notifications
