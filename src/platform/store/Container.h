#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/store/Checkpointer.h"
#include "platform/store/Context.h"
#include "platform/store/Entity.h"
#include "platform/store/IntegrityCheck.h"
#include "platform/store/SaveFault.h"
#include "platform/store/Sqlite.h"

namespace dravin::store {

// One store file: its registered record types (in a fixed order), its
// schema and migrations, and its main context.
//
// Tables and columns follow the record declarations: a missing table or
// column is added when the file opens. Changes that adding cannot express go
// in ordered migrations; `PRAGMA user_version` counts the ones applied, and a
// file that counts more than this build knows is refused.
class Container {
 public:
  using Migration = std::function<bool(Database&, QString* error)>;

  // `fault`: asked before each commit whether the save fails (tests; none ships).
  explicit Container(SaveFault* fault = nullptr);
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // Registers T (which has `static void describe(Entity<T>&)` and
  // `static constexpr const char* kEntityName`). Before open().
  template <class T>
  void registerType() {
    auto info = std::make_unique<EntityInfo>(EntityInfo{T::kEntityName, std::type_index(typeid(T)),
                                                        [] { return std::static_pointer_cast<Record>(std::make_shared<T>()); },
                                                        {}, {}, {}, {}, entities_.size(), {}, 0});
    Entity<T> declaration(*info);
    T::describe(declaration);
    entities_.push_back(std::move(info));
  }
  // Appends the next migration (migration i brings the file to version i + 1).
  void addMigration(Migration migration) { migrations_.push_back(std::move(migration)); }

  // Opens (creating the folder and file when needed) and brings the schema
  // up to date. False with a one-line description on failure.
  //
  // A damaged file is never written to. A file whose schema needs work is
  // checked (SQLite's quick check) before anything is written; one that
  // needs none opens at once and is checked on a second, read-only
  // connection beside the application, every save waiting until the check
  // has passed (mayWrite) and failing once it has failed.
  bool open(const QString& path, QString* error);
  // Opens a file this build wrote for reading only, on whatever thread
  // then uses the container alone: no schema work, no check, no saves (a
  // save fails). For reading much beside the GUI thread. False with a
  // one-line description when the file cannot be read as it is.
  bool openForReading(const QString& path, QString* error);
  // Whether the file may be written: waits for its check when that is
  // still under way (at most kCheckWaitMs). False with the reason when the
  // check failed or did not end in time.
  bool mayWrite(QString* why);
  static constexpr int kCheckWaitMs = 60 * 1000;
  // Waits at most `ms` for the check of the file; with the one-line
  // description of the damage when it failed.
  IntegrityCheck::Outcome checkOutcome(int ms, QString* damage = nullptr);
  // Called on the GUI thread when the check beside the application finds
  // the file damaged, with the one-line description `open` gives for it.
  void setOnDamaged(std::function<void(const QString& why)> onDamaged) { onDamaged_ = std::move(onDamaged); }
  bool isOpen() const { return db_.isOpen(); }
  // Saves every pending change and closes the file (the destructor does
  // the same). False, with the reason logged and in `error`, when the
  // changes could not be written; they are lost then.
  bool close(QString* error = nullptr);
  QString path() const { return path_; }
  int schemaVersion() const { return static_cast<int>(migrations_.size()); }

  Context& mainContext() { return *context_; }
  Database& database() { return db_; }
  // Copies the write-ahead log into the file off the GUI thread.
  Checkpointer& checkpointer() { return checkpointer_; }
  const std::vector<std::unique_ptr<EntityInfo>>& entities() const { return entities_; }
  const EntityInfo* entityFor(std::type_index type) const;

 private:
  friend class Context;
  bool resolveRelationships(QString* error);
  bool createSchema(QString* error);
  // Whether createSchema has nothing to add (every table, column and index
  // is there): read from the schema alone, writing nothing.
  bool schemaIsCurrent();
  // Adds what the schema lacks and runs the migrations from `version`, in
  // one transaction. False with a one-line description.
  bool upgradeSchema(qint64 version, QString* error);
  QString damageMessage(const QString& problem) const;
  bool consumeInjectedFailure();

  QString path_;
  Database db_;
  Checkpointer checkpointer_;
  std::vector<std::unique_ptr<EntityInfo>> entities_;
  std::vector<Migration> migrations_;
  std::unique_ptr<Context> context_;
  SaveFault* fault_;
  IntegrityCheck check_;
  std::function<void(const QString&)> onDamaged_;
  bool readOnly_ = false;
};

}  // namespace dravin::store
