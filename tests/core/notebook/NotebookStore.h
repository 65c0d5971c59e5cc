#pragma once

#include <QString>

#include <memory>

#include <gtest/gtest.h>

#include "core/notebook/NotebookSchema.h"
#include "platform/store/Container.h"
#include "platform/store/fake/FailingSaves.h"
#include "support/TempDir.h"

namespace dravin::test {

// A notebook store file of the fourteen record types in a fresh folder,
// which can be closed and opened again to read back what was saved. Saves
// fail when `saveFaults` is told to.
class NotebookStore {
 public:
  NotebookStore() { reopen(); }

  store::Context& context() { return container_->mainContext(); }
  store::Container& container() { return *container_; }
  QString path() const { return dir_.path(QStringLiteral("Notebook.store")); }

  // Closes the file (records held elsewhere stay valid objects) and opens it again.
  void reopen() {
    container_.reset();
    container_ = std::make_unique<store::Container>(&saveFaults);
    registerNotebookTypes(*container_);
    QString error;
    opened_ = container_->open(path(), &error);
    EXPECT_TRUE(opened_) << error.toStdString();
    // What the tests save is written once the file's check has passed.
    if (opened_) {
      EXPECT_TRUE(container_->checkOutcome(60000) == dravin::store::IntegrityCheck::Outcome::Passed);
    }
  }

  store::FailingSaves saveFaults;

 private:
  TempDir dir_;
  std::unique_ptr<store::Container> container_;
  bool opened_ = false;
};

}  // namespace dravin::test
