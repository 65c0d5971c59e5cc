#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <string>

#include "platform/store/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dravin::store {

// A prepared statement. Parameters are bound, never spliced into the text.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds `value` (as stored) to the one-based parameter `index`.
  void bind(int index, const StoredValue& value);
  // One step: true while a row is available. Errors are reported by ok()/error().
  bool step();
  void reset();

  int columnCount() const;
  StoredValue column(int index) const;
  qint64 columnInt(int index) const;

  bool ok() const { return ok_; }
  QString error() const { return error_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
  bool ok_ = true;
  QString error_;
};

// SQLite's full check of the file on `db`: pages, records, the lists of
// free pages, and every index entry against its table's row (which the
// quick check leaves out). False with what it found when the file is
// damaged or is no database at all.
bool checkIntegrity(sqlite3* db, QString* problem);

// One SQLite connection with a cache of prepared statements.
class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  enum class Access { ReadWrite, ReadOnly };
  // ReadWrite creates the file when it is missing; ReadOnly never writes.
  bool open(const QString& path, QString* error, Access access = Access::ReadWrite);
  bool isOpen() const { return db_ != nullptr; }
  void close();

  // Runs statements without parameters (schema, pragmas, transactions).
  bool exec(const std::string& sql, QString* error = nullptr);
  // A statement prepared once and reused; reset before it is handed out.
  // Null when the text does not compile (the error is in lastError()).
  Statement* prepare(const std::string& sql);
  qint64 scalar(const std::string& sql, qint64 fallback = 0);

  // SQLite's full check of the file (`checkIntegrity`).
  bool integrityCheck(QString* problem);
  // Until closed, nothing this connection does at its close writes into the
  // file (no checkpoint of the write-ahead log).
  void leaveFileAsIs();
  // Calls `grew` after each commit with the pages then in the write-ahead
  // log, in place of SQLite's own checkpoint after a commit: whoever is
  // called copies the log into the file. An empty function stops the calls
  // (and leaves the log to the last close).
  void onWalCommit(std::function<void(int pages)> grew);
  // Copies the whole write-ahead log into the file and empties it, waiting
  // for other connections (from `onWalCommit`'s function too).
  bool copyLogIntoFile();

  QString lastError() const;
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
  QString prepareError_;
  std::function<void(int)> walGrew_;
};

}  // namespace dravin::store
