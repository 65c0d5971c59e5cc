/*
 * Answers translation requests by choosing an apertium mode for the language pair and handing the
 * text to a long-lived pipeline of that mode. A request passes through modeFor, which picks the
 * mode, then running, which reuses or starts its pipeline, and ends in the pipeline's own
 * translate. Pipelines are shared by mode name in pipelines_, so a later request for a running
 * mode skips both the listing and the start. Reasons for failure come back as text through `why`.
 */
#include "platform/translation/apertium/ApertiumEngine.h"

#include <QFile>
#include <QProcess>

#include <qcoro/qcoroprocess.h>

namespace dravin {

ApertiumEngine::ApertiumEngine(QString dataDir, QString program, std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), dataDir_(std::move(dataDir)), program_(std::move(program)), limit_(limit) {}

ApertiumEngine::~ApertiumEngine() {
  // The pipelines are also children of this object; deleting them here ends their programs while
  // the engine's members still exist. A pointer already cleared deletes nothing.
  for (const QPointer<ApertiumPipeline>& pipeline : pipelines_) delete pipeline.data();
}

ApertiumPipeline* ApertiumEngine::pipeline(const QString& mode) const {
  // value() gives a null pointer for a mode not in the hash, so an unused, a deleted and a dead
  // pipeline all read as null.
  ApertiumPipeline* found = pipelines_.value(mode);
  return found != nullptr && found->alive() ? found : nullptr;
}

QCoro::Task<std::optional<QStringList>> ApertiumEngine::installedModes() {
  QProcess process;
  process.setProgram(program_);
  process.setArguments({QStringLiteral("-d"), dataDir_, QStringLiteral("-l")});
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(QIODevice::ReadOnly);
  const bool finished = co_await qCoro(process).waitForFinished(std::chrono::seconds(10));
  if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    // After a timeout the program still runs and is killed here. None means the listing failed,
    // unlike an empty list, which means it ran and named no mode.
    if (process.state() != QProcess::NotRunning) process.kill();
    co_return std::nullopt;
  }
  QStringList modes;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QString mode = QString::fromUtf8(line).trimmed();
    // An empty modes folder lists the unexpanded pattern.
    if (!mode.isEmpty() && !mode.contains(QLatin1Char('*'))) modes << mode;
  }
  co_return modes;
}

QCoro::Task<TranslationStatus> ApertiumEngine::status(QString source, QString target) {
  // A pair whose modes cannot be listed counts as not installed.
  QString why;
  if (co_await modeFor(source, target, &why)) co_return TranslationStatus::Installed;
  co_return package(source, target) ? TranslationStatus::Supported : TranslationStatus::Unsupported;
}

QCoro::Task<QStringList> ApertiumEngine::supportedLanguages() { co_return ApertiumPairs::languages(); }

std::optional<QString> ApertiumEngine::package(const QString& source, const QString& target) const {
  for (const ApertiumMode& mode : ApertiumPairs::modes(source, target)) {
    // The plain fallback mode carries an empty package and is passed over.
    if (!mode.package.isEmpty()) return mode.package;
  }
  return std::nullopt;
}

// `source`, `target` and `why` are used again after the wait, so the caller must keep them alive
// until the task ends.
QCoro::Task<std::optional<QString>> ApertiumEngine::modeFor(const QString& source, const QString& target,
                                                            QString* why) {
  const std::vector<ApertiumMode> modes = ApertiumPairs::modes(source, target);
  for (const ApertiumMode& mode : modes) {
    // A live pipeline shows that its mode is installed, so the command need not run again.
    if (pipeline(mode.name) != nullptr) co_return mode.name;
  }
  const std::optional<QStringList> installed = co_await installedModes();
  if (!installed) {
    *why = QStringLiteral("%1 could not be run").arg(program_);
    co_return std::nullopt;
  }
  for (const ApertiumMode& mode : modes) {
    if (installed->contains(mode.name)) co_return mode.name;
  }
  *why = QStringLiteral("no apertium mode translates %1 into %2").arg(source, target);
  co_return std::nullopt;
}

QCoro::Task<ApertiumPipeline*> ApertiumEngine::running(const QString& mode, QString* why) {
  if (ApertiumPipeline* alive = pipeline(mode)) co_return alive;
  // A pipeline that died is dropped and its mode started afresh.
  if (ApertiumPipeline* dead = pipelines_.take(mode)) dead->deleteLater();

  QFile file(dataDir_ + QStringLiteral("/modes/") + mode + QStringLiteral(".mode"));
  if (!file.open(QIODevice::ReadOnly)) {
    *why = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
    co_return nullptr;
  }
  std::optional<std::vector<QStringList>> stages = ApertiumPipeline::stages(file.readAll(), why);
  if (!stages) co_return nullptr;
  auto* started = new ApertiumPipeline(std::move(*stages), this);
  // Entered before the wait, so that a second request for this mode during the start finds this
  // pipeline instead of making another.
  pipelines_.insert(mode, started);
  // The pipeline may be deleted during the wait, for instance along with the engine; the guard
  // then turns null.
  QPointer<ApertiumPipeline> guard(started);
  const bool ok = co_await started->start();
  if (!guard) {
    *why = QStringLiteral("translation ended");
    co_return nullptr;
  }
  if (!ok) {
    *why = started->failure();
    co_return nullptr;
  }
  co_return started;
}

QCoro::Task<TranslationOutcome> ApertiumEngine::translate(QString text, QString source, QString target) {
  QPointer<ApertiumEngine> self(this);
  QString why;
  const std::optional<QString> mode = co_await modeFor(source, target, &why);
  if (!self) co_return TranslationOutcome{std::nullopt, QStringLiteral("translation ended")};
  if (!mode) co_return TranslationOutcome{std::nullopt, why};
  ApertiumPipeline* pipeline = co_await running(*mode, &why);
  if (!self) co_return TranslationOutcome{std::nullopt, QStringLiteral("translation ended")};
  if (pipeline == nullptr) co_return TranslationOutcome{std::nullopt, why};
  // limit_ covers the wait for the answer; time spent listing modes and starting programs comes on
  // top.
  co_return co_await pipeline->translate(std::move(text), limit_);
}

}  // namespace dravin
