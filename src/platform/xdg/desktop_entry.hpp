#pragma once
// Writing values of desktop entry files (the format of .desktop files).
#include <string>
#include <string_view>

namespace pelko::platform::xdg {

// One argument of an Exec key: in double quotes, with '"', '`', '$' and '\'
// escaped by a backslash, and '%' doubled so it is not read as a field code.
std::string quote_exec_argument(std::string_view argument);

// A value of type string: backslash, line feed, tab and carriage return are
// written as \\, \n, \t and \r, so the value stays on its one line.
std::string escape_string_value(std::string_view value);

// The Exec value that starts the program at program_path with no arguments.
std::string exec_value_for(std::string_view program_path);

}  // namespace pelko::platform::xdg
