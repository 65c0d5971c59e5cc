#include "platform/translation/apertium/ApertiumPipeline.h"

#include <qcoro/qcorotimer.h>

#include <QDeadlineTimer>
#include <QPointer>

#include <cstring>

#include <qcoro/qcoroprocess.h>
#include <qcoro/qcorosignal.h>

namespace dravin {

namespace {

// Characters apertium's stream format reserves; a text's own are escaped.
constexpr char kReserved[] = "\\[]^$/@<>{}";

// Splits one stage of a mode file into words, with '...' and "..." quoting.
std::optional<QStringList> words(const QString& stage) {
  QStringList out;
  QString current;
  bool inWord = false;
  QChar quote;
  for (const QChar c : stage) {
    if (!quote.isNull()) {
      if (c == quote) {
        quote = QChar();
      } else {
        current += c;
      }
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      inWord = true;
    } else if (c.isSpace()) {
      if (inWord) out << current;
      current.clear();
      inWord = false;
    } else {
      current += c;
      inWord = true;
    }
  }
  if (!quote.isNull()) return std::nullopt;
  if (inWord) out << current;
  return out;
}

}  // namespace

std::optional<std::vector<QStringList>> ApertiumPipeline::stages(const QByteArray& modeFile, QString* why) {
  std::vector<QStringList> out;
  for (const QString& stage : QString::fromUtf8(modeFile).trimmed().split(QLatin1Char('|'))) {
    std::optional<QStringList> parts = words(stage);
    if (!parts || parts->isEmpty()) {
      *why = QStringLiteral("the mode file is not a pipeline of programs");
      return std::nullopt;
    }
    QStringList command{parts->takeFirst(), QStringLiteral("-z")};
    for (const QString& part : *parts) {
      if (part == QLatin1String("$1")) {
        command << QStringLiteral("-n");
      } else if (part == QLatin1String("$2")) {
        continue;
      } else if (part.contains(QLatin1Char('$')) || part.contains(QLatin1Char('`')) ||
                 part.contains(QLatin1Char('>')) || part.contains(QLatin1Char('<'))) {
        *why = QStringLiteral("the mode file uses the shell (%1)").arg(part);
        return std::nullopt;
      } else {
        command << part;
      }
    }
    out.push_back(command);
  }
  return out;
}

QByteArray ApertiumPipeline::escape(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + 8);
  for (const char c : utf8) {
    if (c == '\0') continue;  // the end of a text in null-flush mode
    if (std::strchr(kReserved, c) != nullptr) out += '\\';
    out += c;
  }
  return out;
}

QString ApertiumPipeline::unescape(const QByteArray& stream) {
  QByteArray out;
  out.reserve(stream.size());
  for (qsizetype i = 0; i < stream.size(); ++i) {
    if (stream[i] == '\\' && i + 1 < stream.size()) ++i;
    out += stream[i];
  }
  return QString::fromUtf8(out).trimmed();
}

ApertiumPipeline::ApertiumPipeline(std::vector<QStringList> stages, QObject* parent)
    : QObject(parent), stages_(std::move(stages)) {}

ApertiumPipeline::~ApertiumPipeline() {
  stop(QStringLiteral("translation ended"));
}

QList<qint64> ApertiumPipeline::processIds() const {
  QList<qint64> out;
  for (const QProcess* p : processes_) out << p->processId();
  return out;
}

QCoro::Task<bool> ApertiumPipeline::start() {
  for (const QStringList& stage : stages_) {
    auto* process = new QProcess(this);
    process->setProgram(stage.first());
    process->setArguments(stage.mid(1));
    process->setStandardErrorFile(QProcess::nullDevice());
    if (!processes_.empty()) processes_.back()->setStandardOutputProcess(process);
    processes_.push_back(process);
  }
  for (QProcess* process : processes_) {
    connect(process, &QProcess::finished, this, [this] { stop(QStringLiteral("apertium stopped")); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart || error == QProcess::Crashed) {
        stop(QStringLiteral("apertium stopped: %1").arg(process->errorString()));
      }
    });
  }
  connect(processes_.back(), &QProcess::readyReadStandardOutput, this, &ApertiumPipeline::readAnswers);
  alive_ = true;
  QPointer<ApertiumPipeline> self(this);
  for (QProcess* process : processes_) {
    process->start();
    const bool started = co_await qCoro(process).waitForStarted(std::chrono::seconds(10));
    if (!self) co_return false;
    // Each start forks this process; the event loop takes a turn between
    // them, so a pipeline of many programs never holds it for long.
    if (started) co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self) co_return false;
    if (!started) {
      stop(QStringLiteral("could not start %1").arg(process->program()));
      co_return false;
    }
  }
  co_return alive_;
}

void ApertiumPipeline::stop(const QString& why) {
  if (!alive_ && processes_.empty()) return;
  if (alive_) failure_ = why;
  alive_ = false;
  for (QProcess* process : processes_) {
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(1000);
    }
    process->deleteLater();
  }
  processes_.clear();
  waiting_.clear();
  emit changed();
}

void ApertiumPipeline::readAnswers() {
  if (processes_.empty()) return;
  buffer_ += processes_.back()->readAllStandardOutput();
  bool any = false;
  qsizetype end;
  while ((end = buffer_.indexOf('\0')) >= 0) {
    const QByteArray answer = buffer_.left(end);
    buffer_.remove(0, end + 1);
    if (waiting_.empty()) continue;
    answers_.insert(waiting_.front(), unescape(answer));
    waiting_.pop_front();
    any = true;
  }
  if (any) emit changed();
}

QCoro::Task<TranslationOutcome> ApertiumPipeline::translate(QString text, std::chrono::milliseconds limit) {
  if (!alive_) co_return TranslationOutcome{std::nullopt, failure_};
  const quint64 serial = nextSerial_++;
  waiting_.push_back(serial);
  // A blank before the NUL: the bilingual lexicon holds a text's last word
  // until it sees what follows it.
  processes_.front()->write(escape(text) + QByteArrayLiteral(" ") + QByteArray(1, '\0'));
  QPointer<ApertiumPipeline> self(this);
  const QDeadlineTimer deadline(limit);
  while (true) {
    if (!self) co_return TranslationOutcome{std::nullopt, QStringLiteral("translation ended")};
    if (const auto it = answers_.find(serial); it != answers_.end()) {
      QString answer = *it;
      answers_.erase(it);
      co_return TranslationOutcome{std::move(answer), {}};
    }
    if (!alive_) co_return TranslationOutcome{std::nullopt, failure_};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    if (left.count() <= 0) {
      // The stream is out of step now: start afresh next time.
      stop(QStringLiteral("apertium gave no answer within %1 ms").arg(limit.count()));
      co_return TranslationOutcome{std::nullopt, failure_};
    }
    co_await qCoro(this, &ApertiumPipeline::changed, left);
  }
}

}  // namespace dravin
