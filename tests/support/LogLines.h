#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace dravin::test {

// Log lines written while it lives (one at a time).
class LogLines {
 public:
  LogLines() {
    current = this;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
      current->lines << line;
    });
  }
  ~LogLines() {
    qInstallMessageHandler(previous_);
    current = nullptr;
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // Whether a line holds `text`.
  bool contain(const QString& text) const {
    for (const QString& line : lines) {
      if (line.contains(text)) return true;
    }
    return false;
  }

  QStringList lines;

 private:
  static inline LogLines* current = nullptr;
  QtMessageHandler previous_;
};

}  // namespace dravin::test
