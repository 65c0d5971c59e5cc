#include "platform/store/Container.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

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
// the log starts over however fast they come.
constexpr int kLogBoundPages = 4000;
// What a log that starts over is cut back to.
constexpr qint64 kLogKeptBytes = 4 * 1024 * 1024;

// The first text of the first row of `sql`; empty without one.
QString text(Database& db, const std::string& sql) {
  Statement* st = db.prepare(sql);
  if (st == nullptr || !st->step()) return QString();
  const StoredValue value = st->column(0);
  st->reset();
  const QString* text = std::get_if<QString>(&value);
  return text ? *text : QString();
}

}  // namespace

Container::Container(SaveFault* fault) : fault_(fault) {}

Container::~Container() { close(); }

bool Container::close(QString* error) {
  bool saved = true;
  if (context_ && check_.state() == IntegrityCheck::State::Running) {
    // Changes held for the check are written once it passes; with none,
    // closing does not wait for it.
    if (context_->hasChanges())
      check_.wait(std::chrono::minutes(5));
    else
      check_.cancel();
  }
  check_.cancel();
  deliverCheck(false);
  if (context_) {
    // Nothing pending is dropped: every change not saved yet (and, in case
    // one was written without an edit, the one full look at the held
    // records finds it) is written now, or the failure is told. Nothing
    // is ever written to a damaged file.
    if (!damaged_ && !context_->saveAll()) {
      saved = false;
      const QString why = context_->lastError();
      qCCritical(lcApp, "store: changes not saved yet could not be written when %s closed: %s", qUtf8Printable(path_),
                 qUtf8Printable(why));
      if (error) *error = why;
    }
    context_.reset();
  }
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

bool Container::schemaIsCurrent() {
  std::set<std::string> indexes;
  Statement* listed = db_.prepare("SELECT name FROM sqlite_master WHERE type = 'index'");
  if (listed == nullptr) return false;
  while (listed->step()) indexes.insert(std::get<QString>(listed->column(0)).toStdString());
  listed->reset();
  Statement* info = db_.prepare("SELECT name FROM pragma_table_info(?)");
  if (info == nullptr) return false;
  for (const auto& e : entities_) {
    std::set<std::string> columns;
    info->bind(1, QString::fromStdString(e->name));
    while (info->step()) columns.insert(std::get<QString>(info->column(0)).toStdString());
    info->reset();
    if (columns.empty()) return false;
    for (const auto& f : e->fields)
      if (columns.count(f.name) == 0) return false;
    for (const auto& r : e->toOnes)
      if (columns.count(r.name) == 0 || indexes.count(e->name + "_" + r.name) == 0) return false;
    for (const auto& index : e->indexes) {
      std::string name = e->name;
      for (const auto& field : index) name += "_" + field;
      if (indexes.count(name) == 0) return false;
    }
  }
  return true;
}

Container::Check Container::check() const {
  switch (check_.state()) {
    case IntegrityCheck::State::Idle:
      return held_ ? Check::Running : Check::Passed;
    case IntegrityCheck::State::Running:
      return Check::Running;
    case IntegrityCheck::State::Passed:
      return delivered_ ? Check::Passed : Check::Running;
    case IntegrityCheck::State::Failed:
      return delivered_ ? Check::Failed : Check::Running;
  }
  return Check::Running;
}

void Container::onChecked(std::function<void(bool passed)> done) {
  if (!held_ || delivered_) {
    done(!damaged_);
    return;
  }
  checked_.push_back(std::move(done));
}

bool Container::waitForCheck(std::chrono::milliseconds limit) {
  if (check_.state() == IntegrityCheck::State::Running && !check_.wait(limit)) return false;
  deliverCheck(true);
  return !held_;
}

void Container::deliverCheck(bool notify) {
  if (delivered_ || !held_) return;
  const IntegrityCheck::State state = check_.state();
  if (state != IntegrityCheck::State::Passed && state != IntegrityCheck::State::Failed) return;
  delivered_ = true;
  if (state == IntegrityCheck::State::Failed) {
    // Nothing is written to it, now or when it closes: what is left of the
    // learner's notebook stays as it is for a repair.
    db_.leaveFileAsIs();
    damaged_ = true;
    damage_ = QStringLiteral("%1 is damaged and was left untouched: %2").arg(path_, check_.problem());
    qCWarning(lcApp, "store: %s", qUtf8Printable(damage_));
  } else {
    held_ = false;
    startCheckpoints();
    // What was asked to be saved while the check ran.
    if (context_) context_->save();
  }
  const auto checked = std::exchange(checked_, {});
  if (notify)
    for (const auto& done : checked) done(!damaged_);
}

void Container::startCheckpoints() {
  // Saves on the GUI thread never copy the log into the file: a thread of
  // the store's own does. Without it SQLite's own checkpoints stay on.
  QString why;
  if (checkpointer_.start(path_, kCheckpointPages, kLogBoundPages, &why)) {
    db_.onWalCommit([this](int pages) {
      // The last resort, should the checkpointer's thread fall behind for
      // good: the save that doubled the bound copies the log itself.
      if (pages >= 2 * kLogBoundPages)
        db_.copyLogIntoFile();
      else
        checkpointer_.walGrew(pages);
    });
  } else {
    qCWarning(lcApp, "store: checkpoints stay with the saves: %s", qUtf8Printable(why));
  }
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
    for (const auto& f : e->fields) {
      if (existing.count(f.name) != 0) continue;
      if (!db_.exec("ALTER TABLE " + sqlName(e->name) + " ADD COLUMN " + sqlName(f.name) + " " + sqlType(f.type), error)) {
        return false;
      }
      if (f.computed) continue;  // filled by the next save of each record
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
  if (!db_.open(path, &why)) return failed(QStringLiteral("cannot open %1: %2").arg(path, why));
  if (!resolveRelationships(&why)) return failed(why);
  // A damaged file is never written to, not even its journal mode: what is
  // left of the learner's notebook stays as it is for a repair, instead of
  // being built on and written over. A file that opening writes to (a new
  // one, an older format, another journal mode) is checked first; any other
  // opens at once and is checked on a connection of its own, every save
  // held until the check has passed.
  const QString journal = text(db_, "PRAGMA journal_mode");
  const qint64 version = db_.scalar("PRAGMA user_version", -1);
  if (version < 0) return failed(QStringLiteral("%1 is not a readable store: %2").arg(path, db_.lastError()));
  const bool writes = journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 || version < schemaVersion() ||
                      !schemaIsCurrent();
  if (writes && !db_.integrityCheck(&why)) {
    db_.leaveFileAsIs();
    return failed(QStringLiteral("%1 is damaged and was left untouched: %2").arg(path, why));
  }
  if ((writes && !db_.exec("PRAGMA journal_mode = WAL", &why)) || !db_.exec("PRAGMA foreign_keys = ON", &why) ||
      !db_.exec("PRAGMA synchronous = NORMAL", &why) ||
      // Pages are copied from the system's file cache into a small page
      // cache of SQLite's, not mapped into the process: every mapped page a
      // read touched stays resident (45 MiB after reading 100,000 words),
      // while copying them reads as fast (bench_store, bench_review_queue).
      !db_.exec("PRAGMA cache_size = -2048", &why) || !db_.exec("PRAGMA mmap_size = 0", &why) ||
      // A log that starts over after a burst is cut back to this size.
      !db_.exec("PRAGMA journal_size_limit = " + std::to_string(kLogKeptBytes), &why)) {
    return failed(QStringLiteral("%1 is not a readable store: %2").arg(path, why));
  }
  if (version > schemaVersion()) {
    return failed(QStringLiteral("%1 was written by a newer version of Dravin (format %2; this version reads up to %3)")
                      .arg(path)
                      .arg(version)
                      .arg(schemaVersion()));
  }
  if (writes) {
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
  }
  path_ = path;
  context_.reset(new Context(*this));
  for (const auto& e : entities_) {
    context_->live(*e).nextId = db_.scalar("SELECT COALESCE(MAX(\"id\"), 0) FROM " + sqlName(e->name), 0) + 1;
  }
  held_ = !writes;
  delivered_ = false;
  damaged_ = false;
  if (held_) {
    // The result reaches the GUI thread through its event loop.
    check_.start(path, [this] { QMetaObject::invokeMethod(&notifier_, [this] { deliverCheck(true); }, Qt::QueuedConnection); });
  } else {
    startCheckpoints();
  }
  return true;
}

}  // namespace dravin::store
