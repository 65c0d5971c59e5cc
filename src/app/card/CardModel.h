#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/capture/Selection.h"
#include "core/language/Language.h"
#include "core/notebook/Kind.h"
#include "core/notebook/Saved.h"

namespace dravin {

class CardTranslation;
class ReadingService;
class Store;

// The model of one word card: the captured or typed text, what the notebook
// already knows of it, its on-device translation, whether it is saved, and
// the follow-up conversation about it. Making one records the lookup.
// Views observe its signals and call its operations; it holds no widget.
// GUI thread only; the services it is given outlive it.
class CardModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
  Q_PROPERTY(bool pageNudgeDismissed READ pageNudgeDismissed WRITE setPageNudgeDismissed NOTIFY pageNudgeChanged)
  Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY questionChanged)
  Q_PROPERTY(bool alreadySaved READ alreadySaved NOTIFY savedChanged)
  Q_PROPERTY(bool isAnswering READ isAnswering NOTIFY turnsChanged)

 public:
  // What the card shows: its first view, the conversation, or the text
  // saved from this card.
  enum class Mode { Lookup, Ask, Saved };
  Q_ENUM(Mode)

  // One question of the conversation; pending while it has neither an
  // answer nor a failure.
  struct Turn {
    QUuid id = QUuid::createUuid();
    QString question;
    std::optional<QString> answer;
    std::optional<QString> failed;
    bool pending() const { return !answer && !failed; }
    bool operator==(const Turn&) const = default;
  };

  // The page to offer as a new reading, with today's lookups on it.
  struct PageNudge {
    QUrl url;
    qint64 stops = 0;
    bool operator==(const PageNudge&) const = default;
  };

  using OpenLibrary = std::function<void(const std::optional<Saved>&)>;

  static constexpr qint64 kNudgeStops = 3;  // also the most one text adds
  static constexpr qsizetype kSentenceLimit = 400;

  // Records the lookup of the selection's text and finds what the
  // notebook holds of it.
  CardModel(Selection selection, OpenLibrary openLibrary, Store& store, const Language& language,
            ReadingService& reading, CardTranslation& translation, QObject* parent = nullptr);
  ~CardModel() override;

  const Selection& selection() const { return selection_; }
  Kind kind() const { return kind_; }
  qint64 lookupCount() const { return lookupCount_; }
  const OpenLibrary& openLibrary() const { return openLibrary_; }

  // Set by the card's maker; each does nothing until then.
  std::function<void()> onAsk = [] {};
  std::function<void()> onSave = [] {};
  std::function<void(const QUrl&)> readPage = [](const QUrl&) {};

  Mode mode() const { return mode_; }
  const std::optional<QString>& translation() const { return translation_; }
  const std::optional<QString>& translationNote() const { return translationNote_; }
  const std::optional<QString>& languageNote() const { return languageNote_; }
  const std::optional<Saved>& saved() const { return saved_; }
  const std::optional<QString>& refusal() const { return refusal_; }
  const std::vector<Turn>& turns() const { return turns_; }
  const QString& question() const { return question_; }
  void setQuestion(const QString& text);

  // The card was opened to ask about a word already in the notebook; set
  // by the card's maker right after making it.
  bool savedWord() const { return savedWord_; }
  void setSavedWord(bool on) { savedWord_ = on; }
  const QUuid& conversationID() const { return conversationID_; }

  // The text was in the notebook when the card opened and has not been
  // saved from this card.
  bool alreadySaved() const { return saved_.has_value() && mode_ != Mode::Saved; }
  // Saves the text; a refusal is shown in `refusal` and changes nothing else.
  void save();

  // The page nudge, worked out when the card is made; none once dismissed.
  const std::optional<PageNudge>& pageNudge() const { return pageNudge_; }
  bool pageNudgeDismissed() const { return pageNudgeDismissed_; }
  void setPageNudgeDismissed(bool dismissed);

  // The suggested questions; only for a saved word.
  QStringList suggestions() const;
  // Ask mode; a saved word without turns resumes its last conversation.
  void startAsking();
  // Sends `text`, or the ask field's text without one. Returns at once; the
  // answer arrives in the new turn. One question at a time.
  void ask(const std::optional<QString>& text = std::nullopt);
  bool isAnswering() const { return !turns_.empty() && turns_.back().pending(); }

  // The translation step, each time the card comes on screen: the
  // language note, then (unless already translated or explained) the
  // availability check and the translation, which arrive later.
  void prepareTranslation();
  // A check or translation is under way.
  bool isTranslating() const { return translating_; }

  // The sentence kept with an answer about text from a reading.
  static std::optional<QString> keptSentence(const Selection& selection);
  static constexpr const char* kRefusal = "That doesn't look like a word Dravin can save.";
  static constexpr const char* kAskFailure = "Couldn't get an answer. Check your connection and try again.";

 signals:
  // Always followed by savedChanged: alreadySaved follows the mode.
  void modeChanged();
  void pageNudgeChanged();
  void translationChanged();
  void translationNoteChanged();
  void languageNoteChanged();
  void savedChanged();
  void refusalChanged();
  void turnsChanged();
  void questionChanged();
  void translatingChanged();

 private:
  std::optional<PageNudge> findPageNudge() const;
  void setMode(Mode mode);
  QCoro::Task<void> translate(QString text, Language::Direction direction, bool foreign);

  Selection selection_;
  Kind kind_;
  qint64 lookupCount_ = 0;
  OpenLibrary openLibrary_;
  Store& store_;
  const Language& language_;
  ReadingService& reading_;
  CardTranslation& translationStep_;

  bool pageNudgeDismissed_ = false;
  std::optional<PageNudge> pageNudge_;
  Mode mode_ = Mode::Lookup;
  std::optional<QString> translation_;
  std::optional<QString> translationNote_;
  std::optional<QString> languageNote_;
  std::optional<Saved> saved_;
  std::optional<QString> refusal_;
  std::vector<Turn> turns_;
  QString question_;
  bool savedWord_ = false;
  QUuid conversationID_ = QUuid::createUuid();
  bool translating_ = false;
};

}  // namespace dravin
