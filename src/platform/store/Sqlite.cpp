/*
 * SQL text is compiled once per connection, cached, and handed out again after a reset, so a
 * pointer from `prepare` lasts until `close`. Values go in through `bind` and come out through
 * `column`. A failure sticks to its statement until the reset, so a caller can bind, step and then
 * look at `ok()` once. The connection is opened without SQLite's own mutex: one thread at a time
 * may use it.
 */
#include "platform/store/Sqlite.h"

#include <sqlite3.h>

#include <QStringList>

namespace dravin::store {

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(int index, const StoredValue& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (const auto* n = std::get_if<qint64>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *n);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else if (const auto* s = std::get_if<QString>(&value)) {
    const QByteArray utf8 = s->toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since `utf8` is gone at the end of this
    // branch and the statement is stepped later.
    rc = sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  } else if (const auto* b = std::get_if<QByteArray>(&value)) {
    rc = sqlite3_bind_blob(stmt_, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) {
    // Noted here and acted on in `step`, which then refuses to run with a parameter missing.
    ok_ = false;
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
  }
}

bool Statement::step() {
  if (!ok_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // SQLITE_DONE is the normal end. Both it and an error return false, so `ok()` has to tell them
  // apart.
  if (rc != SQLITE_DONE) {
    ok_ = false;
    error_ = QString::fromUtf8(sqlite3_errmsg(db_));
  }
  return false;
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // SQLite keeps bindings over a reset. Cleared, a parameter that the next user leaves out is
  // NULL, not the previous user's value.
  sqlite3_clear_bindings(stmt_);
  ok_ = true;
  error_.clear();
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

StoredValue Statement::column(int index) const {
  // The type is asked for before the value, because reading a value can convert it and change the
  // type.
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
      return qint64(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt_, index);
    case SQLITE_TEXT: {
      // The pointer is fetched before the length, so that the length is that of the UTF-8 form.
      // The text is copied, as the pointer is good only until the next step or reset.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index));
    }
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
      return QByteArray(data, sqlite3_column_bytes(stmt_, index));
    }
    default:
      return {};
  }
}

qint64 Statement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

Database::~Database() { close(); }

bool Database::open(const QString& path, QString* error, Access access) {
  close();
  const int mode = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, mode | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite mostly leaves a handle even when opening fails. Its message must be read before
    // `close` releases it.
    if (error) *error = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  // A lock held by another connection is waited for up to 2 seconds before a call gives
  // SQLITE_BUSY.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

void Database::close() {
  // Statements go before their connection: `sqlite3_close_v2` keeps it alive behind the scenes
  // until the last one is finalized.
  statements_.clear();
  walGrew_ = nullptr;
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

bool Database::exec(const std::string& sql, QString* error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

Statement* Database::prepare(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) {
    // Callers with the same text share one statement. Preparing it again while its rows are being
    // read ends that reading.
    it->second->reset();
    return it->second.get();
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    prepareError_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return nullptr;
  }
  prepareError_.clear();
  auto owned = std::make_unique<Statement>(db_, stmt);
  Statement* raw = owned.get();
  // The map owns the statement through a pointer, so `raw` stays valid when the map grows.
  statements_.emplace(sql, std::move(owned));
  return raw;
}

qint64 Database::scalar(const std::string& sql, qint64 fallback) {
  Statement* st = prepare(sql);
  // The fallback covers text that does not compile, a failed step and no row. A row holding NULL
  // gives 0 instead.
  if (st == nullptr || !st->step()) return fallback;
  const qint64 v = st->columnInt(0);
  // Reset at once: a statement left on a row keeps its read open, which can hold up a checkpoint.
  st->reset();
  return v;
}

bool checkIntegrity(sqlite3* db, QString* problem) {
  sqlite3_stmt* stmt = nullptr;
  // Not through the cache: it runs once per open.
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
  QStringList found;
  // Setting `rc` back to SQLITE_OK after each row keeps the loop going. It leaves with SQLITE_DONE
  // at the end or with an error code, which is then listed as a problem too. If preparing fails,
  // the loop is skipped and that error is the one problem.
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const QString line = text ? QString::fromUtf8(text) : QString();
    if (line != QLatin1String("ok")) found << line;
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE && rc != SQLITE_OK) found << QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_finalize(stmt);
  if (found.isEmpty()) return true;
  if (problem) {
    // The first problems are enough to tell what is wrong; a badly damaged
    // file lists a hundred.
    *problem = found.mid(0, 3).join(QStringLiteral("; "));
    // With five problems the first three are joined and "; and 2 more" follows.
    if (found.size() > 3) *problem += QStringLiteral("; and %1 more").arg(found.size() - 3);
  }
  return false;
}

bool Database::integrityCheck(QString* problem) { return checkIntegrity(db_, problem); }

void Database::leaveFileAsIs() {
  // Closing the last connection would otherwise copy the write-ahead log
  // into the file.
  if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Database::onWalCommit(std::function<void(int pages)> grew) {
  walGrew_ = std::move(grew);
  if (db_ == nullptr) return;
  if (!walGrew_) {
    // SQLite's automatic checkpoint is itself such a hook, so removing the hook does not bring it
    // back.
    sqlite3_wal_hook(db_, nullptr, nullptr);
    return;
  }
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int pages) {
        static_cast<Database*>(self)->walGrew_(pages);
        // The commit is already done at this point. Another code would make its statement report
        // an error all the same.
        return SQLITE_OK;
      },
      this);
}

bool Database::copyLogIntoFile() {
  // Waiting for readers and writers is bounded by the busy timeout; if they outlast it, the result
  // is false.
  return db_ != nullptr && sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

QString Database::lastError() const {
  if (!prepareError_.isEmpty()) return prepareError_;
  return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("not open");
}

}  // namespace dravin::store
