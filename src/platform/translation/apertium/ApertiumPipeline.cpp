/*
 * Keeps the programs of an apertium mode running as a chain, sending each text ended by a NUL and
 * reading back a NUL-ended answer. stages() turns a mode file into commands, start() launches them
 * joined by pipes, and translate() writes a text and waits on changed() for its answer. Ahead of
 * the generator the stream passes through this object, which notes a leading proper noun for
 * reading() to use. Answers carry no name and are matched by order, so waiting_ and properNouns_
 * must stay in step with the stream. stop() takes the whole chain down.
 */
#include "platform/translation/apertium/ApertiumPipeline.h"

#include <qcoro/qcorotimer.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>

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
    // Inside quotes, spaces and the other kind of quote are ordinary characters, and a backslash
    // escapes nothing.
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
      // The quote itself opens the word, so '' gives an empty word instead of none.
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
  // A quote left open fails the stage. stages() splits at '|' before quotes are looked at, so a
  // quoted '|' ends here too.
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
    // -z makes a program flush its output at each NUL; without it an answer could stay in a buffer
    // while the input remains open.
    QStringList command{parts->takeFirst(), QStringLiteral("-z")};
    // No shell runs these commands, so "$1" and "$2" are settled here and other shell syntax is
    // refused instead of reaching a program as plain text. "lt-proc $1 x.bin" becomes lt-proc, -z,
    // -g, x.bin.
    for (const QString& part : *parts) {
      if (part == QLatin1String("$1")) {
        command << QStringLiteral("-g");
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

std::size_t ApertiumPipeline::generatorStage(const std::vector<QStringList>& stages) {
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const QStringList& stage = stages[i];
    // Comparing the file name lets a full path such as "/usr/bin/lt-proc" match too. Without a
    // generator the result is the number of stages, which the callers treat as none.
    if (QFileInfo(stage.first()).fileName() == QLatin1String("lt-proc") && stage.mid(1).contains(QStringLiteral("-g"))) {
      return i;
    }
  }
  return stages.size();
}

bool ApertiumPipeline::firstKnownIsProperNoun(const QByteArray& stream) {
  // Lexical units are "^lemma<tag>...$"; a unit the dictionaries lack is
  // "^*word$". Escaped characters belong to the text.
  qsizetype start = -1;
  for (qsizetype i = 0; i < stream.size(); ++i) {
    const char c = stream[i];
    if (c == '\\') {
      // Steps over the escaped character, so "\^" opens no unit and "\$" closes none.
      ++i;
    } else if (c == '^' && start < 0) {
      start = i + 1;
    } else if (c == '$' && start >= 0) {
      const QByteArray unit = stream.mid(start, i - start);
      start = -1;
      // The first unit with tags decides alone: in "^*foo$ ^Ana<np>$" the first is passed over and
      // the second gives true.
      if (unit.startsWith('*') || unit.startsWith('@') || !unit.contains('<')) continue;
      return unit.contains("<np>");
    }
  }
  return false;
}

namespace {

// The marks apertium puts before a word: unknown to the analyser ('*'),
// to the bilingual dictionary ('@'), or not generated ('#').
bool isMark(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('@') || c == QLatin1Char('#'); }

}  // namespace

// Removes the marks and mends the first capital. For the source "house foo", "Casa *foo" loses its
// star, and its "C" becomes lower case because the source begins with "h": the result is "casa
// foo".
std::optional<QString> ApertiumPipeline::reading(const QString& source, const QString& generated,
                                                 bool properNoun) {
  QString out;
  out.reserve(generated.size());
  bool anyKnown = false;
  qsizetype firstKnown = -1;
  bool inWord = false;
  bool wordMarked = false;
  for (qsizetype i = 0; i < generated.size(); ++i) {
    const QChar c = generated[i];
    // A mark counts just before a letter or digit and outside a word, so the stars in "5 * 3" and
    // "a*b" stay in the text.
    if (!inWord && isMark(c) && i + 1 < generated.size() && generated[i + 1].isLetterOrNumber()) {
      inWord = true;
      // A word marked '#' still counts as known: the dictionaries had it, and just its final form
      // was not generated.
      wordMarked = c != QLatin1Char('#');
      continue;
    }
    if (c.isLetterOrNumber()) {
      if (!inWord) {
        inWord = true;
        wordMarked = false;
      }
      // The position is taken in `out`, not in `generated`, so marks removed earlier do not shift
      // it.
      if (!wordMarked && firstKnown < 0 && c.isLetter()) firstKnown = out.size();
      if (!wordMarked) anyKnown = true;
    } else {
      inWord = false;
    }
    out += c;
  }
  // Digits count as known, so "123" comes back as it is, while punctuation alone gives none.
  if (!anyKnown) return std::nullopt;
  // The transfer capitalises the first word it translates, as if every text
  // began a sentence; a word or phrase written in lower case stays so.
  QChar sourceFirst;
  for (const QChar c : source) {
    if (c.isLetter()) {
      sourceFirst = c;
      break;
    }
  }
  if (!properNoun && !sourceFirst.isNull() && sourceFirst.isLower() && firstKnown >= 0 &&
      out[firstKnown].isUpper()) {
    out[firstKnown] = out[firstKnown].toLower();
  }
  return out;
}

QByteArray ApertiumPipeline::escape(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + 8);
  for (const char c : utf8) {
    // This must come before the search below, as strchr also finds the NUL that ends kReserved and
    // would escape it. Going byte by byte is sound because the reserved characters are ASCII,
    // which never occurs inside a longer UTF-8 character.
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
    // A backslash at the very end has nothing to escape and is kept.
    if (stream[i] == '\\' && i + 1 < stream.size()) ++i;
    out += stream[i];
  }
  // Trimming also drops the blank that translate() adds before the NUL.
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
  // A second call neither starts the programs twice nor waits for the first call: it returns
  // alive_, which is already true during the start.
  if (alive_ || !processes_.empty()) co_return alive_;
  generator_ = generatorStage(stages_);
  // Apertium's programs read the locale of their environment and end when
  // it is not generated; C.UTF-8 always is, and the stream is UTF-8 anyway.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("LANGUAGE"));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  for (std::size_t i = 0; i < stages_.size(); ++i) {
    const QStringList& stage = stages_[i];
    auto* process = new QProcess(this);
    process->setProgram(stage.first());
    process->setArguments(stage.mid(1));
    process->setProcessEnvironment(environment);
    process->setStandardErrorFile(QProcess::nullDevice());
    // Each program feeds the next, except into the generator, whose input relayAnalysis() writes.
    // With four stages and the generator at 2, the pipes are 0 to 1 and 2 to 3.
    if (!processes_.empty() && i != generator_) processes_.back()->setStandardOutputProcess(process);
    processes_.push_back(process);
  }
  // One lost program breaks the chain, so either signal stops all of it. A crash can raise both;
  // the first gives the reason, since stop() disconnects the process.
  for (QProcess* process : processes_) {
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
      stop(status == QProcess::CrashExit
               ? QStringLiteral("%1 crashed").arg(process->program())
               : QStringLiteral("%1 ended with status %2").arg(process->program()).arg(code));
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart || error == QProcess::Crashed) {
        stop(QStringLiteral("apertium stopped: %1").arg(process->errorString()));
      }
    });
  }
  if (generator_ > 0 && generator_ < processes_.size()) {
    connect(processes_[generator_ - 1], &QProcess::readyReadStandardOutput, this, &ApertiumPipeline::relayAnalysis);
  }
  connect(processes_.back(), &QProcess::readyReadStandardOutput, this, &ApertiumPipeline::readAnswers);
  // Set before the programs run, so that stop() records a failure during the start and translate()
  // takes texts meanwhile.
  alive_ = true;
  QPointer<ApertiumPipeline> self(this);
  // A program may end while a later one starts, and stop() then releases
  // them all: each turn looks the process up again instead of holding it.
  const std::vector<QProcess*> made = processes_;
  for (std::size_t i = 0; i < made.size(); ++i) {
    // alive_ alone would miss a stop() followed by another start() during the wait; comparing the
    // processes with `made` shows it.
    if (!alive_ || processes_ != made) co_return false;
    QProcess* process = made[i];
    process->start();
    const bool started = co_await qCoro(process).waitForStarted(std::chrono::seconds(10));
    if (!self) co_return false;
    if (!alive_ || processes_ != made) co_return false;
    if (!started) {
      stop(QStringLiteral("could not start %1").arg(process->program()));
      co_return false;
    }
    // Each start forks this process; the event loop takes a turn between
    // them, so a pipeline of many programs never holds it for long.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self) co_return false;
  }
  co_return alive_ && processes_ == made;
}

void ApertiumPipeline::stop(const QString& why) {
  // A repeated call ends here, so the first reason stays in failure_ and changed() is not sent
  // again.
  if (!alive_ && processes_.empty()) return;
  if (alive_) failure_ = why;
  alive_ = false;
  for (QProcess* process : processes_) {
    // Disconnected before the kill, or the finished signal would call stop() again in the middle
    // of this loop.
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
      process->kill();
      process->waitForFinished(1000);
    }
    // stop() may be running inside a signal of this very process, so it is deleted later, from the
    // event loop.
    process->deleteLater();
  }
  // Queues and buffers go together, so that a half-read answer cannot be matched with a text of a
  // later start. answers_ is kept: a request whose answer has arrived can still collect it.
  processes_.clear();
  waiting_.clear();
  properNouns_.clear();
  relayBuffer_.clear();
  buffer_.clear();
  // Wakes the waiting translate() calls, which then find alive_ false.
  emit changed();
}

void ApertiumPipeline::relayAnalysis() {
  if (generator_ == 0 || generator_ >= processes_.size()) return;
  relayBuffer_ += processes_[generator_ - 1]->readAllStandardOutput();
  qsizetype end;
  while ((end = relayBuffer_.indexOf('\0')) >= 0) {
    // The NUL goes along, as it makes the generator flush. From "ab\0cd", "ab\0" is passed on and
    // "cd" waits for its end.
    const QByteArray text = relayBuffer_.left(end + 1);
    relayBuffer_.remove(0, end + 1);
    // Queued before the text is written, so the flag is there when the answer comes back.
    properNouns_.push_back(firstKnownIsProperNoun(text));
    processes_[generator_]->write(text);
  }
}

void ApertiumPipeline::readAnswers() {
  if (processes_.empty()) return;
  buffer_ += processes_.back()->readAllStandardOutput();
  bool any = false;
  qsizetype end;
  while ((end = buffer_.indexOf('\0')) >= 0) {
    const QByteArray answer = buffer_.left(end);
    buffer_.remove(0, end + 1);
    bool properNoun = false;
    // One flag is taken for each answer, even one that nobody waits for, to keep the queue in
    // step. Without a relay the queue is empty and the answer counts as no proper noun.
    if (!properNouns_.empty()) {
      properNoun = properNouns_.front();
      properNouns_.pop_front();
    }
    if (waiting_.empty()) continue;
    answers_.insert(waiting_.front(), Answer{unescape(answer), properNoun});
    waiting_.pop_front();
    any = true;
  }
  // One signal covers the whole batch, as each waiting call looks for its own serial.
  if (any) emit changed();
}

QCoro::Task<TranslationOutcome> ApertiumPipeline::translate(QString text, std::chrono::milliseconds limit) {
  if (!alive_) co_return TranslationOutcome{std::nullopt, failure_};
  const quint64 serial = nextSerial_++;
  // The place in the queue must match the order of writing, so nothing may suspend between this
  // line and the write.
  waiting_.push_back(serial);
  // A blank before the NUL: the bilingual lexicon holds a text's last word
  // until it sees what follows it.
  processes_.front()->write(escape(text) + QByteArrayLiteral(" ") + QByteArray(1, '\0'));
  QPointer<ApertiumPipeline> self(this);
  // One deadline for the whole wait; a fresh limit on each turn would let the answers to other
  // texts prolong it.
  const QDeadlineTimer deadline(limit);
  while (true) {
    if (!self) co_return TranslationOutcome{std::nullopt, QStringLiteral("translation ended")};
    // Looked up before alive_ is tested, so an answer that arrived just before a stop still
    // counts.
    if (const auto it = answers_.find(serial); it != answers_.end()) {
      // Copied, because erasing the entry ends the life of what `it` refers to.
      const Answer answer = *it;
      answers_.erase(it);
      std::optional<QString> read = reading(text, answer.text, answer.properNoun);
      if (!read) co_return TranslationOutcome{std::nullopt, QStringLiteral("no word of the text is in apertium's dictionaries")};
      co_return TranslationOutcome{std::move(read), {}};
    }
    if (!alive_) co_return TranslationOutcome{std::nullopt, failure_};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
    if (left.count() <= 0) {
      // The stream is out of step now: start afresh next time.
      stop(QStringLiteral("apertium gave no answer within %1 ms").arg(limit.count()));
      co_return TranslationOutcome{std::nullopt, failure_};
    }
    // Returns on a change or when the time is up, without telling which; the change may concern
    // another text, so the loop tests everything again.
    co_await qCoro(this, &ApertiumPipeline::changed, left);
  }
}

}  // namespace dravin
