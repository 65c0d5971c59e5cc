#pragma once

#include <QObject>
#include <QString>

#include <chrono>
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
//
// A damaged file is never written to. A file that opening writes to (a new
// one, an older format) is checked whole before; any other opens at the
// cost of a bare open and is checked right after on a connection of its
// own (`check()`), every save held meanwhile (it returns false and keeps
// the changes pending; they are written once the check has passed). A
// failed check leaves the file as it was, refuses every save and closes
// without a checkpoint; `onChecked` tells the owner, which ends the
// application.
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
  bool open(const QString& path, QString* error);

  enum class Check { Running, Passed, Failed };
  // The file's check after opening, as the GUI thread knows it.
  Check check() const;
  // True while saves wait for the check.
  bool savesHeld() const { return held_ || damaged_; }
  // The one-line description of the damage, once the check failed.
  QString damage() const { return damage_; }
  // Calls `done` on the GUI thread when the check has ended (at once when
  // it has already), with whether the file passed.
  void onChecked(std::function<void(bool passed)> done);
  // Waits up to `limit` for the check and delivers its result; true when
  // it passed.
  bool waitForCheck(std::chrono::milliseconds limit);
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
  bool consumeInjectedFailure();
  bool schemaIsCurrent();
  // Acts on the check's result once; `notify`: tells the `onChecked` callers.
  void deliverCheck(bool notify);
  void startCheckpoints();

  QString path_;
  Database db_;
  Checkpointer checkpointer_;
  std::vector<std::unique_ptr<EntityInfo>> entities_;
  std::vector<Migration> migrations_;
  std::unique_ptr<Context> context_;
  SaveFault* fault_;
  IntegrityCheck check_;
  // Where the check's result is delivered, on the GUI thread.
  QObject notifier_;
  std::vector<std::function<void(bool)>> checked_;
  bool held_ = false;
  bool delivered_ = false;
  bool damaged_ = false;
  QString damage_;
};

}  // namespace dravin::store
