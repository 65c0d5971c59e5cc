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
// go in and come out in order; several may be under way at once.
//
// (`apertium -z` itself does not answer a text before the next arrives on
// Debian 12: its word-blank stages and the bilingual lexicon wait for more
// input. The mode's own programs with a blank before each NUL do not.)
class ApertiumPipeline : public QObject {
  Q_OBJECT

 public:
  // The programs of a mode file, each with its arguments and "-z" after
  // the program's name; the generator's "$1" becomes "-n" (no marks on
  // unknown words) and the tagger's "$2" is dropped. None for a file that
  // is not a plain pipeline of programs.
  static std::optional<std::vector<QStringList>> stages(const QByteArray& modeFile, QString* why);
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
  void readAnswers();

  std::vector<QStringList> stages_;
  std::vector<QProcess*> processes_;
  bool alive_ = false;
  QString failure_;
  QByteArray buffer_;
  quint64 nextSerial_ = 0;
  std::deque<quint64> waiting_;
  QHash<quint64, QString> answers_;
};

}  // namespace dravin
