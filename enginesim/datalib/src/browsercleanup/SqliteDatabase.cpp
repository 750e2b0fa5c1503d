/*
 * Wraps SQLite's connection, statements and transactions, and builds ChangeDatabase on them: it
 * opens an existing database, runs the statements in one transaction and commits, so either all of
 * them take effect or none. Errors are not thrown but come back as false, an empty optional or a
 * statement's failed_ state. A transaction keeps a reference to its database, which must outlive
 * it.
 */
#include "SqliteDatabase.h"

#include "ProfileFiles.h"

namespace enginesim::browsercleanup {

SqliteStatement::SqliteStatement(sqlite3* database, const std::string& sql) {
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(database, sql.c_str(), -1, &prepared, nullptr) == SQLITE_OK) {
    statement_.reset(prepared);
  } else {
    sqlite3_finalize(prepared);
    failed_ = true;
  }
}

bool SqliteStatement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Step.
  return Valid() && sqlite3_bind_text(statement_.get(), index, text.c_str(), static_cast<int>(text.size()),
                                      SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, int64_t number) {
  return Valid() && sqlite3_bind_int64(statement_.get(), index, number) == SQLITE_OK;
}

bool SqliteStatement::Step() {
  if (!Valid()) {
    return false;
  }
  const int result = sqlite3_step(statement_.get());
  if (result == SQLITE_ROW) {
    return true;
  }
  // False from Step means either the end of the rows or an error; failed_ tells the two apart.
  failed_ = result != SQLITE_DONE;
  return false;
}

int SqliteStatement::ColumnIndex(const std::string& column) const {
  const int count = Valid() ? sqlite3_column_count(statement_.get()) : 0;
  for (int index = 0; index < count; ++index) {
    if (sqlite3_stricmp(sqlite3_column_name(statement_.get(), index), column.c_str()) == 0) {
      return index;
    }
  }
  return -1;
}

std::string SqliteStatement::Text(const std::string& column) const {
  const int index = ColumnIndex(column);
  // A missing column and an SQL NULL both give an empty text.
  const unsigned char* text = index < 0 ? nullptr : sqlite3_column_text(statement_.get(), index);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

int64_t SqliteStatement::Number(const std::string& column) const {
  const int index = ColumnIndex(column);
  return index < 0 ? 0 : sqlite3_column_int64(statement_.get(), index);
}

std::optional<SqliteDatabase> SqliteDatabase::Open(const std::filesystem::path& file, bool writable) {
  sqlite3* opened = nullptr;
  const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  const int result = sqlite3_open_v2(file.c_str(), &opened, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
  // SQLite usually hands back a handle even when opening fails, so it goes into the wrapper before
  // the result is looked at.
  SqliteDatabase database(opened);
  // Opening is lazy: a file that is no database shows itself at its first read.
  if (result != SQLITE_OK || !database.Execute("SELECT count(*) FROM sqlite_master")) {
    return std::nullopt;
  }
  return database;
}

bool SqliteDatabase::Execute(const std::string& sql) {
  return sqlite3_exec(database_.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteDatabase::HasTable(const std::string& table) {
  SqliteStatement query = Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1");
  return query.Bind(1, table) && query.Step();
}

// BEGIN IMMEDIATE takes the write lock at once, so a database another process is writing to fails
// here and not halfway through the statements.
SqliteTransaction::SqliteTransaction(SqliteDatabase& database)
    : database_(database), begun_(database.Execute("BEGIN IMMEDIATE")) {}

SqliteTransaction::~SqliteTransaction() {
  if (begun_ && !committed_) {
    database_.Execute("ROLLBACK");
  }
}

bool SqliteTransaction::Commit() {
  // A failed commit leaves committed_ false, and the destructor then rolls back.
  committed_ = begun_ && database_.Execute("COMMIT");
  return committed_;
}

bool ChangeDatabase(const std::filesystem::path& file, const std::vector<std::string>& statements) {
  std::error_code error;
  // A missing file counts as success and is not created.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
    return true;
  }
  std::optional<SqliteDatabase> database = IsPlainFile(file) ? SqliteDatabase::Open(file, true) : std::nullopt;
  if (!database) {
    return false;
  }
  // Declared after the database, the transaction is destroyed first, so an early return rolls back
  // while the connection still exists.
  SqliteTransaction transaction(*database);
  for (const std::string& statement : statements) {
    if (!transaction.Begun() || !database->Execute(statement)) {
      return false;
    }
  }
  return transaction.Commit();
}

}  // namespace enginesim::browsercleanup
