#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace dravin {

// Whether this computer can translate from one language into another.
enum class TranslationStatus {
  Installed,    // translatable now
  Supported,    // translatable once the pair's package is Installed
  Unsupported,  // not translatable here
};

// "installed", "supported" or "unsupported".
QString statusName(TranslationStatus status);

// The translated text, or why there is none.
struct TranslationOutcome {
  std::optional<QString> text;
  QString error;  // one line; empty on success
  bool ok() const { return text.has_value(); }
};

// On-device translation. Language codes are ours ("en", "es", "zh-Hans");
// each engine maps them to its own. GUI thread only.
class TranslationEngine {
 public:
  virtual ~TranslationEngine() = default;

  virtual QCoro::Task<TranslationStatus> status(QString source, QString target) = 0;
  // Every language some pair translates from or into, installed or not.
  virtual QCoro::Task<QStringList> supportedLanguages() = 0;
  // The package that brings the pair to this computer; none when there is none.
  virtual std::optional<QString> package(const QString& source, const QString& target) const = 0;
  virtual QCoro::Task<TranslationOutcome> translate(QString text, QString source, QString target) = 0;
};

}  // namespace dravin
