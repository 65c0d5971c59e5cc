#include "platform/store/Container.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <set>

#include "platform/logging/Log.h"

namespace dravin::store {

namespace {

std::string sqlName(const std::string& name) { return "\"" + name + "\""; }

// The log's size at which its pages are copied into the file (SQLite's own
// default): large enough that copying is rare, small enough that reading
// through the log stays cheap.
constexpr int kCheckpointPages = 1000;
// The log's bound: past it a checkpoint waits briefly for the saves, so that
// a burst of saves cannot grow the log without end.
constexpr int kLogBoundPages = 4000;
// What of the log's file is kept once it has been copied and emptied.
constexpr qint64 kLogKeptBytes = 4 * 1024 * 1024;

}  // namespace

Container::Container(SaveFault* fault) : fault_(fault) {}

Container::~Container() { close(); }

bool Container::close(QString* error) {
  bool saved = true;
  if (context_) {
    // Nothing pending is dropped: every change not saved yet (and, in case
    // one was written without an edit, the one full look at the held
    // records finds it) is written now, or the failure is told.
    if (!context_->saveAll()) {
      saved = false;
      const QString why = context_->lastError();
      qCCritical(lcApp, "store: changes not saved yet could not be written when %s closed: %s", qUtf8Printable(path_),
                 qUtf8Printable(why));
      if (error) *error = why;
    }
    context_.reset();
  }
  check_.stop();
  // A file not known to be whole is left as it is: not even what is left
  // of the log is copied into it.
  if (check_.wait(0) != IntegrityCheck::Outcome::Passed) db_.leaveFileAsIs();
  db_.onWalCommit(nullptr);
  checkpointer_.stop();
  // The last connection to close copies what is left of the log.
  db_.close();
  return saved;
}

const EntityInfo* Container::entityFor(std::type_index type) const {
  for (const auto& e : entities_) {
    if (e->type == type) return e.get();
  }
  return nullptr;
}

bool Container::consumeInjectedFailure() {
  return fault_ != nullptr && fault_->failsThisSave();
}

bool Container::resolveRelationships(QString* error) {
  for (auto& e : entities_) {
    for (auto& rel : e->toOnes) {
      rel.targetEntity = entityFor(rel.target);
      if (rel.targetEntity == nullptr) {
        *error = QStringLiteral("%1.%2 points at an unregistered type").arg(e->name.c_str(), rel.name.c_str());
        return false;
      }
    }
  }
  for (auto& e : entities_) {
    for (auto& rel : e->toManys) {
      EntityInfo* child = nullptr;
      for (auto& c : entities_) {
        if (c->type == rel.child) child = c.get();
      }
      if (child == nullptr) {
        *error = QStringLiteral("%1.%2 lists an unregistered type").arg(e->name.c_str(), rel.name.c_str());
        return false;
      }
      rel.childEntity = child;
      for (auto& back : child->toOnes) {
        if (back.member == rel.inverseMember) {
          back.onTargetDelete = rel.rule;
          rel.inverseInfo = &back;
          rel.inverse = back.name;
        }
      }
      if (rel.inverseInfo == nullptr) {
        *error = QStringLiteral("%1.%2 has no inverse declared in %3").arg(e->name.c_str(), rel.name.c_str(),
                                                                          child->name.c_str());
        return false;
      }
    }
  }
  for (auto& e : entities_) {
    e->printSlot.assign(e->columnCount(), -1);
    e->printSlots = 0;
    const auto track = [&](size_t column) {
      if (e->printSlot[column] < 0) e->printSlot[column] = int(e->printSlots++);
    };
    for (size_t i = 0; i < e->fields.size(); ++i) {
      if (e->fields[i].computed) track(i);
    }
    for (const auto& index : e->indexes) {
      for (const auto& field : index) {
        const int column = e->column(field);
        if (column < 0 || size_t(column) >= e->columnCount()) {
          *error = QStringLiteral("%1 declares an index on a member that is not one of its columns")
                       .arg(e->name.c_str());
          return false;
        }
        track(size_t(column));
      }
    }
    for (size_t i = 0; i < e->toOnes.size(); ++i) track(e->fields.size() + i);
  }
  return true;
}

bool Container::createSchema(QString* error) {
  for (const auto& e : entities_) {
    for (const auto& f : e->fields) {
      if (f.name == "id") {
        // The row id owns that column; an identifier of the record's own needs another name.
        *error = QStringLiteral("%1 declares a field named id, which is the row id").arg(e->name.c_str());
        return false;
      }
    }
    std::string columns = "\"id\" INTEGER PRIMARY KEY";
    for (const auto& f : e->fields) columns += ", " + sqlName(f.name) + " " + sqlType(f.type);
    for (const auto& r : e->toOnes) {
      columns += ", " + sqlName(r.name) + " INTEGER REFERENCES " + sqlName(r.targetEntity->name) + "(\"id\") ON DELETE " +
                 (r.onTargetDelete == DeleteRule::Cascade ? "CASCADE" : "SET NULL") + " DEFERRABLE INITIALLY DEFERRED";
    }
    if (!db_.exec("CREATE TABLE IF NOT EXISTS " + sqlName(e->name) + " (" + columns + ")", error)) return false;

    // Columns that records declare but an older file lacks are added, filled with the default.
    std::set<std::string> existing;
    Statement* info = db_.prepare("SELECT name FROM pragma_table_info(?)");
    if (info == nullptr) {
      *error = db_.lastError();
      return false;
    }
    info->bind(1, QString::fromStdString(e->name));
    while (info->step()) existing.insert(std::get<QString>(info->column(0)).toStdString());
    info->reset();
    const RecordPtr prototype = e->make();
    std::vector<size_t> computedAdded;
    for (size_t i = 0; i < e->fields.size(); ++i) {
      const auto& f = e->fields[i];
      if (existing.count(f.name) != 0) continue;
      if (!db_.exec("ALTER TABLE " + sqlName(e->name) + " ADD COLUMN " + sqlName(f.name) + " " + sqlType(f.type), error)) {
        return false;
      }
      if (f.computed) {
        computedAdded.push_back(i);
        continue;
      }
      Statement* fill = db_.prepare("UPDATE " + sqlName(e->name) + " SET " + sqlName(f.name) + " = ?");
      if (fill == nullptr) {
        *error = db_.lastError();
        return false;
      }
      fill->bind(1, toStored(f.type, f.get(*prototype)));
      fill->step();
      if (!fill->ok()) {
        *error = fill->error();
        return false;
      }
      fill->reset();
    }
    // A computed column new to an older file is worked out for every row
    // now: a fetch by it must find the records saved before it existed.
    if (!existing.empty() && !computedAdded.empty() && !fillComputed(*e, computedAdded, error)) return false;
    for (const auto& r : e->toOnes) {
      if (existing.count(r.name) != 0) continue;
      // SQLite cannot add a foreign key with a default; a NULL link is fine.
      if (!db_.exec("ALTER TABLE " + sqlName(e->name) + " ADD COLUMN " + sqlName(r.name) + " INTEGER REFERENCES " +
                        sqlName(r.targetEntity->name) + "(\"id\") ON DELETE " +
                        (r.onTargetDelete == DeleteRule::Cascade ? "CASCADE" : "SET NULL") +
                        " DEFERRABLE INITIALLY DEFERRED",
                    error)) {
        return false;
      }
    }
    for (const auto& r : e->toOnes) {
      if (!db_.exec("CREATE INDEX IF NOT EXISTS " + sqlName(e->name + "_" + r.name) + " ON " + sqlName(e->name) + " (" +
                        sqlName(r.name) + ")",
                    error)) {
        return false;
      }
    }
    for (const auto& index : e->indexes) {
      std::string name = e->name;
      std::string list;
      for (const auto& field : index) {
        name += "_" + field;
        list += (list.empty() ? "" : ", ") + sqlName(field);
      }
      if (!db_.exec("CREATE INDEX IF NOT EXISTS " + sqlName(name) + " ON " + sqlName(e->name) + " (" + list + ")", error)) {
        return false;
      }
    }
  }
  return true;
}

bool Container::fillComputed(const EntityInfo& e, const std::vector<size_t>& columns, QString* error) {
  std::string select = "SELECT \"id\"";
  for (const auto& f : e.fields) select += ", " + sqlName(f.name);
  select += " FROM " + sqlName(e.name);
  std::string update = "UPDATE " + sqlName(e.name) + " SET ";
  for (size_t k = 0; k < columns.size(); ++k) {
    update += (k == 0 ? "" : ", ") + sqlName(e.fields[columns[k]].name) + " = ?";
  }
  update += " WHERE \"id\" = ?";
  Statement* rows = db_.prepare(select);
  Statement* write = db_.prepare(update);
  if (rows == nullptr || write == nullptr) {
    *error = db_.lastError();
    return false;
  }
  // Read first, written after: the rows are not changed under the query that reads them.
  std::vector<std::pair<qint64, std::vector<StoredValue>>> values;
  while (rows->step()) {
    const RecordPtr record = e.make();
    for (size_t i = 0; i < e.fields.size(); ++i) {
      const auto& f = e.fields[i];
      if (!f.computed) f.set(*record, fromStored(f.type, rows->column(int(i) + 1)));
    }
    std::vector<StoredValue> computed;
    for (size_t column : columns) computed.push_back(toStored(e.fields[column].type, e.fields[column].get(*record)));
    values.emplace_back(rows->columnInt(0), std::move(computed));
  }
  const bool read = rows->ok();
  if (!read) *error = rows->error();
  rows->reset();
  if (!read) return false;
  for (const auto& [id, computed] : values) {
    write->reset();
    for (size_t k = 0; k < computed.size(); ++k) write->bind(int(k) + 1, computed[k]);
    write->bind(int(computed.size()) + 1, id);
    write->step();
    if (!write->ok()) {
      *error = write->error();
      write->reset();
      return false;
    }
  }
  write->reset();
  return true;
}

bool Container::upgradeSchema(qint64 version, QString* error) {
  QString why;
  const QString& path = path_;
  auto failed = [&](const QString& message) {
    *error = message;
    return false;
  };
  if (!db_.exec("BEGIN IMMEDIATE", &why)) return failed(QStringLiteral("cannot open %1: %2").arg(path, why));
  if (!createSchema(&why)) {
    db_.exec("ROLLBACK");
    return failed(QStringLiteral("cannot prepare %1: %2").arg(path, why));
  }
  for (qint64 v = version; v < schemaVersion(); ++v) {
    if (!migrations_[size_t(v)](db_, &why)) {
      db_.exec("ROLLBACK");
      return failed(QStringLiteral("cannot upgrade %1 to format %2: %3").arg(path).arg(v + 1).arg(why));
    }
  }
  if (!db_.exec("PRAGMA user_version = " + std::to_string(schemaVersion()), &why) || !db_.exec("COMMIT", &why)) {
    db_.exec("ROLLBACK");
    return failed(QStringLiteral("cannot prepare %1: %2").arg(path, why));
  }
  return true;
}

bool Container::open(const QString& path, QString* error) {
  QString why;
  auto failed = [&](const QString& message) {
    if (error) *error = message;
    db_.close();
    return false;
  };
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    return failed(QStringLiteral("cannot create the folder of %1").arg(path));
  }
  check_.reset();
  readOnly_ = false;
  if (!db_.open(path, &why)) return failed(QStringLiteral("cannot open %1: %2").arg(path, why));
  path_ = path;
  // A damaged file is refused before anything is written to it, not even
  // its journal mode: what is left of the learner's notebook stays as it is
  // for a repair, instead of being built on and written over. The check
  // reads the whole file: where opening writes nothing (the usual case) it
  // runs beside the application instead, and saves wait for it.
  const bool writesNothing = schemaIsCurrent();
  if (!writesNothing && !db_.integrityCheck(&why)) {
    db_.leaveFileAsIs();
    return failed(damageMessage(why));
  }
  if (!db_.exec("PRAGMA journal_mode = WAL", &why) || !db_.exec("PRAGMA foreign_keys = ON", &why) ||
      !db_.exec("PRAGMA synchronous = NORMAL", &why) ||
      // Pages are copied from the system's file cache into a small page
      // cache of SQLite's, not mapped into the process: every mapped page a
      // read touched stays resident (45 MiB after reading 100,000 words),
      // while copying them reads as fast (bench_store, bench_review_queue).
      !db_.exec("PRAGMA cache_size = -2048", &why) || !db_.exec("PRAGMA mmap_size = 0", &why) ||
      !db_.exec("PRAGMA journal_size_limit = " + std::to_string(kLogKeptBytes), &why)) {
    return failed(QStringLiteral("%1 is not a readable store: %2").arg(path, why));
  }
  const qint64 version = db_.scalar("PRAGMA user_version", -1);
  if (version < 0) return failed(QStringLiteral("%1 is not a readable store: %2").arg(path, db_.lastError()));
  if (version > schemaVersion()) {
    return failed(QStringLiteral("%1 was written by a newer version of Dravin (format %2; this version reads up to %3)")
                      .arg(path)
                      .arg(version)
                      .arg(schemaVersion()));
  }
  if (!resolveRelationships(&why)) return failed(why);
  // Setting the format's number again would write the file's first page.
  if (!writesNothing && !upgradeSchema(version, &why)) return failed(why);
  // Saves on the GUI thread never copy the log into the file: a thread of
  // the store's own does. Without it SQLite's own checkpoints stay on.
  if (checkpointer_.start(path, kCheckpointPages, kLogBoundPages, &why)) {
    db_.onWalCommit([this](int pages) {
      // The last resort, should the checkpointer's thread fall behind for
      // good: the save that doubled the bound copies the log itself.
      if (pages >= 2 * kLogBoundPages) {
        db_.copyLogIntoFile();
      } else {
        checkpointer_.walGrew(pages);
      }
    });
  } else {
    qCWarning(lcApp, "store: checkpoints stay with the saves: %s", qUtf8Printable(why));
  }
  context_.reset(new Context(*this));
  for (const auto& e : entities_) {
    context_->live(*e).nextId = db_.scalar("SELECT COALESCE(MAX(\"id\"), 0) FROM " + sqlName(e->name), 0) + 1;
  }
  if (writesNothing) {
    check_.start(path, [this, context = QPointer<Context>(context_.get())](IntegrityCheck::Outcome outcome) {
      if (outcome != IntegrityCheck::Outcome::Failed || !context) return;
      // Told on the GUI thread; dropped with the context when the store
      // closes first (closing stops the check before the context goes).
      QMetaObject::invokeMethod(
          context.data(),
          [this] {
            QString problem;
            check_.wait(0, &problem);
            const QString why = damageMessage(problem);
            qCCritical(lcApp, "store: %s", qUtf8Printable(why));
            if (onDamaged_) onDamaged_(why);
          },
          Qt::QueuedConnection);
    });
  }
  return true;
}

QString Container::damageMessage(const QString& problem) const {
  return QStringLiteral("%1 is damaged and was left untouched: %2").arg(path_, problem);
}

IntegrityCheck::Outcome Container::checkOutcome(int ms, QString* damage) {
  QString problem;
  const IntegrityCheck::Outcome outcome = check_.wait(ms, &problem);
  if (damage != nullptr && outcome == IntegrityCheck::Outcome::Failed) *damage = damageMessage(problem);
  return outcome;
}

bool Container::openForReading(const QString& path, QString* error) {
  QString why;
  auto failed = [&](const QString& message) {
    if (error) *error = message;
    db_.close();
    return false;
  };
  check_.reset();
  readOnly_ = true;
  path_ = path;
  if (!db_.open(path, &why, Database::Access::ReadOnly)) {
    return failed(QStringLiteral("cannot open %1: %2").arg(path, why));
  }
  if (!db_.exec("PRAGMA cache_size = -2048", &why) || !db_.exec("PRAGMA mmap_size = 0", &why)) {
    return failed(QStringLiteral("%1 is not a readable store: %2").arg(path, why));
  }
  if (!schemaIsCurrent()) return failed(QStringLiteral("%1 is not in this version's format").arg(path));
  if (!resolveRelationships(&why)) return failed(why);
  context_.reset(new Context(*this));
  return true;
}

bool Container::mayWrite(QString* why) {
  if (readOnly_) {
    *why = QStringLiteral("%1 is open for reading only").arg(path_);
    return false;
  }
  QString damage;
  switch (checkOutcome(kCheckWaitMs, &damage)) {
    case IntegrityCheck::Outcome::Passed:
      return true;
    case IntegrityCheck::Outcome::Failed:
      *why = damage;
      return false;
    case IntegrityCheck::Outcome::Running:
      *why = QStringLiteral("%1 is still being checked").arg(path_);
      return false;
  }
  return false;
}

bool Container::schemaIsCurrent() {
  if (db_.scalar("PRAGMA user_version", -1) != schemaVersion()) return false;
  Statement* mode = db_.prepare("PRAGMA journal_mode");
  if (mode == nullptr || !mode->step()) return false;
  const StoredValue journal = mode->column(0);
  mode->reset();
  if (!std::holds_alternative<QString>(journal) || std::get<QString>(journal).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
    return false;
  }
  std::set<std::string> names;
  Statement* schema = db_.prepare("SELECT name FROM sqlite_master WHERE type IN ('table', 'index')");
  if (schema == nullptr) return false;
  while (schema->step()) names.insert(std::get<QString>(schema->column(0)).toStdString());
  const bool read = schema->ok();
  schema->reset();
  if (!read) return false;
  Statement* info = db_.prepare("SELECT name FROM pragma_table_info(?)");
  if (info == nullptr) return false;
  for (const auto& e : entities_) {
    if (names.count(e->name) == 0) return false;
    std::set<std::string> columns;
    info->bind(1, QString::fromStdString(e->name));
    while (info->step()) columns.insert(std::get<QString>(info->column(0)).toStdString());
    info->reset();
    for (const auto& f : e->fields) {
      if (columns.count(f.name) == 0) return false;
    }
    for (const auto& r : e->toOnes) {
      if (columns.count(r.name) == 0 || names.count(e->name + "_" + r.name) == 0) return false;
    }
    for (const auto& index : e->indexes) {
      std::string name = e->name;
      for (const auto& field : index) name += "_" + field;
      if (names.count(name) == 0) return false;
    }
  }
  return true;
}

}  // namespace dravin::store
