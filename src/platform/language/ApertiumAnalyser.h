#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dravin {

// One of Apertium's morphological analysers (a compiled ".automorf.bin" of
// Debian's apertium language data), read through lttoolbox's `lt-proc`.
//
// The program is started on the first word and kept running: each word is
// written to it and its analysis read back, ended by a null character
// (`lt-proc -z`), within a time-out. A program that does not answer in time,
// or stops, is ended and started again for the next word; when it cannot be
// started at all, no word has readings. The child is run from an argument
// list (never through a shell) and talks over a socket pair, so that a
// program that went away gives an error, not a signal.
//
// Safe to use from any thread: one word at a time is analysed. The last few
// thousand answers are kept.
class ApertiumAnalyser {
 public:
  // One reading of a word: its lemma as the analyser writes it and its tags
  // ("vblex", "pp", "f", "sg"); a word read as a joined form ("dime":
  // "decir" with the pronoun "me") is read by its first part.
  struct Reading {
    QString lemma;
    QStringList tags;
    bool joined = false;  // more parts followed the first
    bool operator==(const Reading&) const = default;
  };

  // The analyses of the last `remembered` words asked for are kept (a word
  // captured again, or read in the card and then saved, costs no round
  // trip); 0 keeps none.
  static constexpr qsizetype kRemembered = 4096;
  // A program just started loads its transducer before its first answer:
  // under load that alone can take longer than a word's time-out, and a
  // program stopped for it would be started again for every later word.
  static constexpr std::chrono::milliseconds kStartAllowance{2000};

  explicit ApertiumAnalyser(QString automorf, std::chrono::milliseconds timeout = std::chrono::milliseconds(500),
                            QString program = QStringLiteral("lt-proc"), qsizetype remembered = kRemembered,
                            std::chrono::milliseconds startAllowance = kStartAllowance);
  ~ApertiumAnalyser();
  ApertiumAnalyser(const ApertiumAnalyser&) = delete;
  ApertiumAnalyser& operator=(const ApertiumAnalyser&) = delete;

  const QString& path() const { return automorf_; }
  // Whether the analyser's file is there (the program may still fail).
  bool installed() const;

  // The readings of one word (no spaces): empty for a word the analyser does
  // not know, or that it reads as more than one word ("d'un"); nothing when
  // the analyser cannot be run or does not answer in time.
  std::optional<std::vector<Reading>> readings(const QString& word) const;

  // The readings of one unit of the analyser's output ("^form/reading/…$"
  // without its marks); exposed for tests.
  static std::vector<Reading> parse(const QString& unit);

 private:
  bool startLocked() const;
  void stopLocked() const;

  QString automorf_;
  std::chrono::milliseconds timeout_;
  std::chrono::milliseconds startAllowance_;
  QString program_;
  qsizetype remembered_;
  mutable std::mutex use_;
  // Whether the running program has answered once (its start is behind it).
  mutable bool answered_ = false;
  // Answers kept, by word; emptied when full.
  mutable QHash<QString, std::vector<Reading>> answers_;
  mutable pid_t child_ = -1;
  mutable int socket_ = -1;
  mutable bool failed_ = false;  // could not be started: never tried again
};

}  // namespace dravin

namespace dravin {

// The analysers the lemma tagger reads Spanish and French words with, by
// base language code, each started on its first word.
class ApertiumAnalysers {
 public:
  struct Installed {
    QString language;  // base code
    QString automorf;
  };
  // Debian's: Spanish from apertium-eng-spa, French from apertium-fr-es.
  static std::vector<Installed> debian();

  explicit ApertiumAnalysers(const std::vector<Installed>& analysers = debian(),
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(500));
  ~ApertiumAnalysers();

  // The analyser of a base code whose file is installed, or nullptr.
  const ApertiumAnalyser* forLanguage(const QString& baseCode) const;

 private:
  std::vector<std::pair<QString, std::unique_ptr<ApertiumAnalyser>>> analysers_;
};

}  // namespace dravin
