#pragma once

// A browser's SQLite database, opened without creating it; statements and transactions end with their objects.
// Columns are found by name, so a database of a real browser, with more columns than the service reads, reads like
// a fixture's.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlite3.h>

namespace enginesim::browsercleanup {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* database, const std::string& sql);

  bool Valid() const { return statement_ != nullptr; }
  bool Bind(int index, const std::string& text);
  bool Bind(int index, int64_t number);
  // True while a row is there; false when done or failed (Failed tells which).
  bool Step();
  bool Failed() const { return failed_; }
  // The current row's column of that name; empty or 0 when the statement has no such column.
  std::string Text(const std::string& column) const;
  int64_t Number(const std::string& column) const;

 private:
  int ColumnIndex(const std::string& column) const;

  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
  };
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
  bool failed_ = false;
};

class SqliteDatabase {
 public:
  // Nothing when the file is missing or no database.
  static std::optional<SqliteDatabase> Open(const std::filesystem::path& file, bool writable);

  bool Execute(const std::string& sql);
  SqliteStatement Prepare(const std::string& sql) { return SqliteStatement(database_.get(), sql); }
  bool HasTable(const std::string& table);

 private:
  struct Closer {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
  };
  explicit SqliteDatabase(sqlite3* database) : database_(database) {}

  std::unique_ptr<sqlite3, Closer> database_;
};

// Every change of one database goes into one transaction: what is not committed is rolled back.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& database);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;

  bool Begun() const { return begun_; }
  bool Commit();

 private:
  SqliteDatabase& database_;
  bool begun_ = false;
  bool committed_ = false;
};

// Runs the statements on the database file in one transaction; a missing file has nothing to change. False when the
// database could not be opened or changed, which then stays as it was.
bool ChangeDatabase(const std::filesystem::path& file, const std::vector<std::string>& statements);

}  // namespace enginesim::browsercleanup
