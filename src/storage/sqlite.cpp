// The thin layer over SQLite's C interface.
#include "storage/sqlite.hpp"

#include <limits>

#include "core/text.hpp"

namespace pelko::storage::sqlite {
namespace {

// Wraps SQLite handles so that their owners release them and failures come back as Expected values
// with a message. A Connection prepares SQL into a Statement, which is bound, then stepped, and
// whose columns are read while a row is ready. The Column readers check the stored type first,
// because SQLite would otherwise convert the value silently. A Statement takes its error text from
// the raw connection pointer, so use it only while that connection is open.
const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "integer";
    case SQLITE_FLOAT:
      return "real";
    case SQLITE_TEXT:
      return "text";
    case SQLITE_BLOB:
      return "blob";
    default:
      return "null";
  }
}

}  // namespace

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The old handle must be closed before it is overwritten, or it would leak. Closing null does
    // nothing, so a default or moved-from connection needs no check.
    sqlite3_close_v2(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  sqlite3_close_v2(handle_);
}

Expected<Connection> Connection::open(const std::filesystem::path& path, int flags) {
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Connection connection(raw);  // closes the handle on every path out
  // A null handle means SQLite could not allocate the connection, so there is nothing to ask for a
  // message and the text comes from the code alone.
  if (raw == nullptr) return fail(sqlite3_errstr(code));
  if (code != SQLITE_OK) return fail(connection.error_text());
  sqlite3_extended_result_codes(raw, 1);
  return connection;
}

std::string Connection::error_text() const {
  return sqlite3_errmsg(handle_);
}

Expected<void> Connection::set_busy_timeout(int milliseconds) {
  if (sqlite3_busy_timeout(handle_, milliseconds) != SQLITE_OK) return fail(error_text());
  return {};
}

Expected<void> Connection::execute_batch(std::string_view sql) {
  const char* rest = sql.data();
  const char* end = sql.data() + sql.size();
  while (rest < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(handle_, rest, static_cast<int>(end - rest), &raw, &tail) != SQLITE_OK) {
      return fail(error_text());
    }
    // Preparing compiles only the first statement and leaves tail just past it: for "A; B;" the
    // next turn starts at " B;".
    rest = tail;
    if (raw == nullptr) continue;  // white space or a comment
    Statement statement(handle_, raw);
    if (auto stepped = statement.step(); !stepped) return fail(stepped.error());
  }
  return {};
}

Expected<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(handle_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(raw);
    return fail(error_text());
  }
  return Statement(handle_, raw);
}

Expected<bool> Statement::step() {
  const int code = sqlite3_step(handle_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return fail(error_text());
}

Expected<void> Statement::run() {
  while (true) {
    auto ready = step();
    if (!ready) return fail(ready.error());
    if (!*ready) return {};
  }
}

std::string Statement::parameter_count_text(int expected, int given) {
  return "wrong number of parameters: the statement takes " + std::to_string(expected) + ", " +
         std::to_string(given) + " given";
}

std::string Statement::column_error(int index, std::string_view wanted) const {
  const char* name = sqlite3_column_name(handle_, index);
  return "column " + std::to_string(index) + " (" + (name != nullptr ? name : "?") + ") holds " +
         type_name(sqlite3_column_type(handle_, index)) + ", not " + std::string(wanted);
}

Expected<std::int64_t> Column<std::int64_t>::read(const Statement& s, int i) {
  if (sqlite3_column_type(s.handle(), i) != SQLITE_INTEGER) {
    return fail(s.column_error(i, "an integer"));
  }
  return sqlite3_column_int64(s.handle(), i);
}

Expected<std::int32_t> Column<std::int32_t>::read(const Statement& s, int i) {
  // Reading 64 bits first makes the range check possible: 4294967297 is refused here, where a
  // 32-bit read would return its low bits, 1.
  auto wide = Column<std::int64_t>::read(s, i);
  if (!wide) return fail(wide.error());
  if (*wide < std::numeric_limits<std::int32_t>::min() ||
      *wide > std::numeric_limits<std::int32_t>::max()) {
    return fail("column " + std::to_string(i) + " holds " + std::to_string(*wide) +
                ", out of range for a 32-bit integer");
  }
  return static_cast<std::int32_t>(*wide);
}

Expected<std::string> Column<std::string>::read(const Statement& s, int i) {
  if (sqlite3_column_type(s.handle(), i) != SQLITE_TEXT) return fail(s.column_error(i, "text"));
  // Fetch the text before the byte count, so that the count describes the UTF-8 form. Taking the
  // length from SQLite, not from a terminator, keeps embedded NUL characters.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s.handle(), i));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s.handle(), i));
  std::string_view text(bytes == nullptr ? "" : bytes, bytes == nullptr ? 0 : size);
  if (!is_valid_utf8(text)) return fail("column " + std::to_string(i) + " is not valid UTF-8");
  return std::string(text);
}

}  // namespace pelko::storage::sqlite
