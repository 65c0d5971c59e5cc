#pragma once

#include <QString>
#include <QDir>
#include <QTemporaryDir>

namespace dravin::test {

// A fresh directory removed at the end of the test; path(name) gives a file inside.
class TempDir {
 public:
  TempDir() : dir_(QDir::tempPath() + QStringLiteral("/dravin-test-XXXXXX")) {}
  QString path() const { return dir_.path(); }
  QString path(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

}  // namespace dravin::test
