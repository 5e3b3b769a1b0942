// The page's content security policy.
#include "shell/page_csp.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace pelko::shell {
namespace {

// Checks the policy text that page_csp returns, first for the origins the page may connect to and
// then for the order of its directives. The helper cuts out one directive, from its name up to the
// next semicolon or to the end of the text, and gives an empty string when the name followed by a
// space is not found. The outside origins come from a JSON file, so the policy has to agree with
// that file, in the order joined here.
std::string directive(const std::string& policy, const std::string& name) {
  const auto start = policy.find(name + " ");
  if (start == std::string::npos) return "";
  const auto end = policy.find(';', start);
  return policy.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(PageCsp, ConnectsToExactlyTheOutsideServicesThePageUses) {
  std::ifstream file(PELKO_OUTSIDE_SERVICES_JSON);
  const auto services = nlohmann::json::parse(file);
  EXPECT_EQ(directive(page_csp(), "connect-src"),
            "connect-src 'self' ipc: http://ipc.localhost " +
                services.at("releaseApiOrigin").get<std::string>() + " " +
                services.at("forecastOrigin").get<std::string>() + " " +
                services.at("geocodingOrigin").get<std::string>());
}

TEST(PageCsp, KeepsEveryOtherDirectiveInItsOrder) {
  const std::string policy = page_csp();
  std::vector<std::string> names;
  // Each pass takes the name up to the next space, then jumps two characters past the next "; ";
  // when there is none, the end of the text stops the loop.
  for (std::size_t at = 0; at < policy.size();) {
    names.push_back(policy.substr(at, policy.find(' ', at) - at));
    const auto next = policy.find("; ", at);
    at = next == std::string::npos ? policy.size() : next + 2;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"default-src", "script-src", "style-src", "img-src",
                                             "media-src", "font-src", "connect-src", "object-src",
                                             "base-uri", "frame-src", "form-action"}));
  EXPECT_EQ(directive(policy, "script-src"), "script-src 'self'");
  EXPECT_EQ(directive(policy, "form-action"), "form-action 'none'");
}

}  // namespace
}  // namespace pelko::shell
