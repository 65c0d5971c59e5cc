#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/persona/PersonaStory.h"

namespace dravin {

class Analytics;
class PersonaStoryStore;
class SyncRequester;

// The feedback card's state and rules: which chapter is rated (the newest
// stored one, or the sample it is given), the answer, reasons, parts and
// share box chosen, and sending them. No widget code.
class PersonaFeedbackModel : public QObject {
  Q_OBJECT

 public:
  using Rating = PersonaChapter::Rating;
  using Reason = PersonaChapter::Reason;

  enum class Step { Hidden, Asking, Thanked };

  // With a `preview` chapter (the sample story) nothing is stored, sent or
  // synchronised; `preselected` ("right", "partly", "wrong") is then the
  // answer it opens with.
  PersonaFeedbackModel(PersonaStoryStore& store, SyncRequester& sync, Analytics& analytics,
                       std::optional<PersonaChapter> preview = std::nullopt,
                       const std::optional<QString>& preselected = std::nullopt, QObject* parent = nullptr);

  static QString title(Rating rating);
  static QString label(Reason reason);
  static QString partLabel(const QString& part);
  // The part chips offered for the chapter's story, in part order.
  QStringList offeredParts() const;

  const std::optional<PersonaChapter>& chapter() const { return chapter_; }
  Step step() const;
  std::optional<Rating> rating() const { return rating_; }
  bool reasonsOpen() const { return rating_ == Rating::Partly || rating_ == Rating::Wrong; }
  bool hasReason(Reason reason) const { return reasons_.contains(reason); }
  bool hasPart(const QString& part) const { return parts_.contains(part); }
  bool shared() const { return shared_; }
  bool editing() const { return editing_; }
  bool canSend() const { return !reasons_.isEmpty(); }

  // An answer button: "Spot on" sends at once; the others open the reasons.
  void choose(Rating rating);
  void toggle(Reason reason);
  void togglePart(const QString& part);
  void setShared(bool shared);
  // "Send": the chosen answer with its reasons (needs one).
  void sendChosen();
  // "Change answer": the stored answer back in the form.
  void changeAnswer();
  // Writes the answer onto the chapter (marked for upload) when it is still
  // stored, then reports it and asks for a sync run.
  void send(const PersonaChapter& chapter, Rating rating);

 signals:
  void changed();

 private:
  void followStore();

  PersonaStoryStore& store_;
  SyncRequester& sync_;
  Analytics& analytics_;
  std::optional<PersonaChapter> preview_;
  std::optional<PersonaChapter> chapter_;
  std::optional<Rating> rating_;
  QSet<Reason> reasons_;
  QSet<QString> parts_;
  bool shared_ = false;
  bool editing_ = false;
};

}  // namespace dravin
