#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

#include "platform/translation/TranslationEngine.h"
#include "platform/translation/apertium/ApertiumPairs.h"
#include "platform/translation/apertium/ApertiumPipeline.h"

namespace dravin {

// On-device translation with apertium. A pair is installed when `apertium
// -l` lists its mode, supported when a Debian 12 package brings it, else
// unsupported. Each mode in use keeps one pipeline running, started on
// first use and started again when it has died.
class ApertiumEngine : public QObject, public TranslationEngine {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDefaultLimit{10'000};

  // `dataDir` holds the "modes" folder ("/usr/share/apertium"); `program` is
  // the apertium command that lists them. `limit` bounds each text.
  explicit ApertiumEngine(QString dataDir = QStringLiteral("/usr/share/apertium"),
                          QString program = QStringLiteral("apertium"),
                          std::chrono::milliseconds limit = kDefaultLimit, QObject* parent = nullptr);
  ~ApertiumEngine() override;

  QCoro::Task<TranslationStatus> status(QString source, QString target) override;
  QCoro::Task<QStringList> supportedLanguages() override;
  std::optional<QString> package(const QString& source, const QString& target) const override;
  QCoro::Task<TranslationOutcome> translate(QString text, QString source, QString target) override;

  // The running pipeline of a mode, if any (tests look at its processes).
  ApertiumPipeline* pipeline(const QString& mode) const;

 private:
  // The modes `apertium -l` lists; none when it cannot be run.
  QCoro::Task<std::optional<QStringList>> installedModes();
  // The installed mode for the pair, a running one first.
  QCoro::Task<std::optional<QString>> modeFor(const QString& source, const QString& target, QString* why);
  QCoro::Task<ApertiumPipeline*> running(const QString& mode, QString* why);

  QString dataDir_;
  QString program_;
  std::chrono::milliseconds limit_;
  QHash<QString, QPointer<ApertiumPipeline>> pipelines_;
};

}  // namespace dravin
