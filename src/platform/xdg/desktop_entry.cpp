// Quoting and escaping values for desktop entry files.
#include "platform/xdg/desktop_entry.hpp"

namespace pelko::platform::xdg {

std::string quote_exec_argument(std::string_view argument) {
  std::string out = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      out += '\\';
    } else if (c == '%') {
      out += '%';
    }
    out += c;
  }
  out += '"';
  return out;
}

std::string escape_string_value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Quoting comes first and the string escapes are applied on top, which is
// why a literal backslash in the path ends up as four in the file.
std::string exec_value_for(std::string_view program_path) {
  return escape_string_value(quote_exec_argument(program_path));
}

}  // namespace pelko::platform::xdg
