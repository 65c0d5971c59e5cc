#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "platform/translation/TranslationEngine.h"

namespace dravin {

// One apertium mode kept running: the programs of its mode file, started
// without a shell and chained stdout to stdin, each in null-flush mode, so
// a text written with a closing NUL comes back translated with one. Texts
// go in and come out in order; several may be under way at once. The
// stream before the generator passes through us, so the analysis of each
// text's first translated word is known when its answer is read.
//
// The programs run in the C.UTF-8 locale whatever the learner's: apertium's
// C++ programs end at once in a locale that is not generated.
//
// (`apertium -z` itself does not answer a text before the next arrives on
// Debian 12: its word-blank stages and the bilingual lexicon wait for more
// input. The mode's own programs with a blank before each NUL do not.)
class ApertiumPipeline : public QObject {
  Q_OBJECT

 public:
  // The programs of a mode file, each with its arguments and "-z" after
  // the program's name; the generator's "$1" becomes "-g" (unknown words
  // keep their marks, so the answer tells them apart) and the tagger's "$2"
  // is dropped. None for a file that is not a plain pipeline of programs.
  static std::optional<std::vector<QStringList>> stages(const QByteArray& modeFile, QString* why);
  // The index of the generator's stage (`lt-proc -g`), or the number of
  // stages when there is none.
  static std::size_t generatorStage(const std::vector<QStringList>& stages);
  // Whether the first word of the generator's input that the dictionaries
  // know is a proper noun.
  static bool firstKnownIsProperNoun(const QByteArray& stream);
  // The learner's translation of `source` from the generator's answer:
  // unknown words as they were written, without their marks, and a lower-case
  // text's first translated word in lower case unless it is a proper noun.
  // None when no word of the text was translated.
  static std::optional<QString> reading(const QString& source, const QString& generated, bool properNoun);
  // The text as apertium's stream format reads it, and back.
  static QByteArray escape(const QString& text);
  static QString unescape(const QByteArray& stream);

  explicit ApertiumPipeline(std::vector<QStringList> stages, QObject* parent = nullptr);
  ~ApertiumPipeline() override;

  // Starts every program; false, with the reason, when one cannot start.
  QCoro::Task<bool> start();
  // False once a program ended or failed, or a text timed out.
  bool alive() const { return alive_; }
  QString failure() const { return failure_; }
  // The stopped pipeline's programs are killed; pending texts fail.
  void stop(const QString& why);
  // Process ids of the running programs, first to last.
  QList<qint64> processIds() const;

  QCoro::Task<TranslationOutcome> translate(QString text, std::chrono::milliseconds limit);

 signals:
  // An answer arrived or the pipeline stopped.
  void changed();

 private:
  struct Answer {
    QString text;
    bool properNoun = false;
  };
  void readAnswers();
  void relayAnalysis();

  std::vector<QStringList> stages_;
  // The generator's stage; the stream before it is read by relayAnalysis().
  std::size_t generator_ = 0;
  QByteArray relayBuffer_;
  std::deque<bool> properNouns_;
  std::vector<QProcess*> processes_;
  bool alive_ = false;
  QString failure_;
  QByteArray buffer_;
  quint64 nextSerial_ = 0;
  std::deque<quint64> waiting_;
  QHash<quint64, Answer> answers_;
};

}  // namespace dravin
