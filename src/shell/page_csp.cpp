// The page's content security policy, built from its outside origins.
#include "shell/page_csp.hpp"

#include "shell/outside_origins.hpp"

namespace pelko::shell {

std::string page_csp() {
  // connect-src: the IPC origins, then the release feed, the weather forecast
  // and its geocoding service.
  return std::string(
             "default-src 'self'; "
             "script-src 'self'; "
             "style-src 'self' 'unsafe-inline'; "
             "img-src 'self' data: blob:; "
             "media-src 'self' data: blob:; "
             "font-src 'self' data:; "
             "connect-src 'self' ipc: http://ipc.localhost ") +
         kReleaseApiOrigin + " " + kForecastOrigin + " " + kGeocodingOrigin +
         "; "
         "object-src 'none'; "
         "base-uri 'none'; "
         "frame-src 'none'; "
         "form-action 'none'";
}

}  // namespace pelko::shell
