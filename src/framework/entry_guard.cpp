// The guard at every place where C code calls into ours.
#include "framework/entry_guard.hpp"

namespace pelko::framework {

std::string escaped_error_text(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace pelko::framework
