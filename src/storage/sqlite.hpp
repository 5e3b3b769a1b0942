#pragma once
// A thin layer over the SQLite C interface: owned connections and statements,
// parameters bound by position only, and strict typed column reads (a column
// reads only as the type it actually stores).
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/expected.hpp"

namespace pelko::storage::sqlite {

inline constexpr const char* kNoRowsText = "Query returned no rows";

class Statement;

// Binds one parameter; specialised for the value types the store uses.
template <class T>
struct Param;

// Reads one column strictly; specialised for the value types the store uses.
template <class T>
struct Column;

class Connection {
 public:
  Connection() = default;
  Connection(Connection&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Opens with the given sqlite3_open_v2 flags; extended result codes on.
  static Expected<Connection> open(const std::filesystem::path& path, int flags);

  sqlite3* handle() const { return handle_; }
  // SQLite's message for the connection's most recent failure.
  std::string error_text() const;

  Expected<void> set_busy_timeout(int milliseconds);

  // Runs each statement of sql in turn (each in autocommit), stepping it once
  // and ignoring any rows; stops at the first failure.
  Expected<void> execute_batch(std::string_view sql);

  Expected<Statement> prepare(std::string_view sql);

  // Prepares, binds ?1.. to params in order and steps until done.
  template <class... Params>
  Expected<void> execute(std::string_view sql, const Params&... params);

  // The first row's columns; kNoRowsText when the query yields none.
  template <class... Columns, class... Params>
  Expected<std::tuple<Columns...>> query_row(std::string_view sql, const Params&... params);

  // The first row's columns, or none when the query yields no row.
  template <class... Columns, class... Params>
  Expected<std::optional<std::tuple<Columns...>>> query_optional_row(std::string_view sql,
                                                                     const Params&... params);

  std::int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(handle_); }

 private:
  explicit Connection(sqlite3* handle) : handle_(handle) {}
  sqlite3* handle_ = nullptr;
};

class Statement {
 public:
  Statement(Statement&& other) noexcept
      : connection_(other.connection_), handle_(std::exchange(other.handle_, nullptr)) {}
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(handle_); }

  // Binds params to ?1, ?2, ... in order; their number must match the
  // statement's parameters.
  template <class... Params>
  Expected<void> bind_all(const Params&... params) {
    const int expected = sqlite3_bind_parameter_count(handle_);
    if (expected != static_cast<int>(sizeof...(Params))) {
      return fail(parameter_count_text(expected, static_cast<int>(sizeof...(Params))));
    }
    int index = 0;
    int code = SQLITE_OK;
    ((code == SQLITE_OK ? (code = Param<Params>::bind(handle_, ++index, params)) : code), ...);
    if (code != SQLITE_OK) return fail(error_text());
    return {};
  }

  // True when a row is ready, false when the statement is done.
  Expected<bool> step();

  // Steps until done, ignoring rows.
  Expected<void> run();

  template <class T>
  Expected<T> column(int index) const {
    return Column<T>::read(*this, index);
  }

  // The current row's first sizeof...(Columns) columns, each read strictly.
  template <class... Columns>
  Expected<std::tuple<Columns...>> row() const {
    return read_row<Columns...>(std::index_sequence_for<Columns...>{});
  }

  // row() for a row type named once as a std::tuple.
  template <class Tuple>
  Expected<Tuple> row_as() const {
    return [this]<class... Columns>(std::type_identity<std::tuple<Columns...>>) {
      return this->template row<Columns...>();
    }(std::type_identity<Tuple>{});
  }

  sqlite3_stmt* handle() const { return handle_; }
  // Describes why column index did not read as the wanted type.
  std::string column_error(int index, std::string_view wanted) const;

 private:
  friend class Connection;
  Statement(sqlite3* connection, sqlite3_stmt* handle) : connection_(connection), handle_(handle) {}
  std::string error_text() const { return sqlite3_errmsg(connection_); }
  static std::string parameter_count_text(int expected, int given);

  template <class... Columns, std::size_t... I>
  Expected<std::tuple<Columns...>> read_row(std::index_sequence<I...>) const {
    std::tuple<Expected<Columns>...> cells{column<Columns>(static_cast<int>(I))...};
    std::optional<std::string> error;
    ((error || std::get<I>(cells) ? void() : void(error = std::get<I>(cells).error())), ...);
    if (error) return fail(*error);
    return std::tuple<Columns...>{std::move(*std::get<I>(cells))...};
  }

  sqlite3* connection_;
  sqlite3_stmt* handle_;
};

// Steps statement to the end, mapping each row with map (Statement& ->
// Expected<Record>). A row that does not map is left out; a failed step ends
// the list quietly with the records gathered so far.
template <class Record, class Map>
std::vector<Record> collect_rows(Statement& statement, Map&& map) {
  std::vector<Record> records;
  while (true) {
    auto ready = statement.step();
    if (!ready || !*ready) break;
    auto record = map(statement);
    if (record) records.push_back(std::move(*record));
  }
  return records;
}

// Prepares sql, binds params to ?1.. and collects the mapped rows as
// collect_rows does; only a failure to prepare or bind is an error.
template <class Record, class Map, class... Params>
Expected<std::vector<Record>> query_rows(Connection& db, std::string_view sql, Map&& map,
                                         const Params&... params);

// ---- parameters -----------------------------------------------------------

template <>
struct Param<std::int64_t> {
  static int bind(sqlite3_stmt* s, int i, std::int64_t v) { return sqlite3_bind_int64(s, i, v); }
};
template <>
struct Param<std::int32_t> {
  static int bind(sqlite3_stmt* s, int i, std::int32_t v) { return sqlite3_bind_int64(s, i, v); }
};
template <>
struct Param<std::uint32_t> {
  static int bind(sqlite3_stmt* s, int i, std::uint32_t v) { return sqlite3_bind_int64(s, i, v); }
};
template <>
struct Param<std::string_view> {
  static int bind(sqlite3_stmt* s, int i, std::string_view v) {
    return sqlite3_bind_text64(s, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
};
template <>
struct Param<std::string> : Param<std::string_view> {};
template <std::size_t N>
struct Param<char[N]> : Param<std::string_view> {};
template <>
struct Param<std::nullptr_t> {
  static int bind(sqlite3_stmt* s, int i, std::nullptr_t) { return sqlite3_bind_null(s, i); }
};
template <class T>
struct Param<std::optional<T>> {
  static int bind(sqlite3_stmt* s, int i, const std::optional<T>& v) {
    return v ? Param<T>::bind(s, i, *v) : sqlite3_bind_null(s, i);
  }
};

// ---- columns --------------------------------------------------------------

template <>
struct Column<std::int64_t> {
  static Expected<std::int64_t> read(const Statement& s, int i);
};
template <>
struct Column<std::int32_t> {
  static Expected<std::int32_t> read(const Statement& s, int i);
};
template <>
struct Column<std::string> {
  static Expected<std::string> read(const Statement& s, int i);
};
template <class T>
struct Column<std::optional<T>> {
  static Expected<std::optional<T>> read(const Statement& s, int i) {
    if (sqlite3_column_type(s.handle(), i) == SQLITE_NULL) return std::optional<T>{};
    auto value = Column<T>::read(s, i);
    if (!value) return fail(value.error());
    return std::optional<T>(std::move(*value));
  }
};

// ---- connection templates -------------------------------------------------

template <class... Params>
Expected<void> Connection::execute(std::string_view sql, const Params&... params) {
  auto statement = prepare(sql);
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind_all(params...); !bound) return bound;
  return statement->run();
}

template <class... Columns, class... Params>
Expected<std::optional<std::tuple<Columns...>>> Connection::query_optional_row(
    std::string_view sql, const Params&... params) {
  auto statement = prepare(sql);
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind_all(params...); !bound) return fail(bound.error());
  auto ready = statement->step();
  if (!ready) return fail(ready.error());
  if (!*ready) return std::optional<std::tuple<Columns...>>{};
  auto row = statement->row<Columns...>();
  if (!row) return fail(row.error());
  return std::optional<std::tuple<Columns...>>(std::move(*row));
}

template <class Record, class Map, class... Params>
Expected<std::vector<Record>> query_rows(Connection& db, std::string_view sql, Map&& map,
                                         const Params&... params) {
  auto statement = db.prepare(sql);
  if (!statement) return fail(statement.error());
  if (auto bound = statement->bind_all(params...); !bound) return fail(bound.error());
  return collect_rows<Record>(*statement, std::forward<Map>(map));
}

template <class... Columns, class... Params>
Expected<std::tuple<Columns...>> Connection::query_row(std::string_view sql,
                                                       const Params&... params) {
  auto row = query_optional_row<Columns...>(sql, params...);
  if (!row) return fail(row.error());
  if (!*row) return fail(kNoRowsText);
  return std::move(**row);
}

}  // namespace pelko::storage::sqlite
