/*
 * Keeps the learner's answer about one chapter, from the first choice to the record in the store.
 * The choices gather in rating_, reasons_, parts_ and shared_, apart from the chapter, until send
 * writes them to it, reports the rating and asks for a sync. step decides from the chapter and
 * editing_ what is to be shown, and changed tells the view to read everything again. With a
 * preview the same path runs on chapter_ alone and leaves the store, the analytics and the sync
 * untouched.
 */
#include "app/profile/PersonaFeedbackModel.h"

#include <QVariantMap>

#include <algorithm>

#include "core/account/Analytics.h"
#include "core/persona/PersonaStoryStore.h"
#include "core/sync/SyncRequester.h"

namespace dravin {

namespace {

// The list is taken to be in order with the newest last. An empty store gives nullopt, which hides
// the card.
std::optional<PersonaChapter> newest(PersonaStoryStore& store) {
  const QList<PersonaChapter> chapters = store.chapters();
  if (chapters.isEmpty()) return std::nullopt;
  return chapters.last();
}

}  // namespace

// A preview takes the place of the store's newest chapter for the model's whole life. A
// preselected answer counts only together with a preview; for a real chapter it is ignored.
PersonaFeedbackModel::PersonaFeedbackModel(PersonaStoryStore& store, SyncRequester& sync, Analytics& analytics,
                                           std::optional<PersonaChapter> preview,
                                           const std::optional<QString>& preselected, QObject* parent)
    : QObject(parent), store_(store), sync_(sync), analytics_(analytics), preview_(std::move(preview)) {
  chapter_ = preview_ ? preview_ : newest(store_);
  if (preview_ && preselected) rating_ = fromRaw<Rating>(*preselected);
  connect(&store_, &PersonaStoryStore::chaptersChanged, this, [this] { followStore(); });
}

// Takes up a chapter that was added or replaced in the store. The choices made so far are left
// alone, so a store change in the middle of answering does not clear the ticks.
void PersonaFeedbackModel::followStore() {
  chapter_ = preview_ ? preview_ : newest(store_);
  emit changed();
}

// The switch has no default; a value outside its cases falls through to the raw text, so there is
// always something to show.
QString PersonaFeedbackModel::title(Rating rating) {
  switch (rating) {
    case Rating::Right: return tr("Spot on");
    case Rating::Partly: return tr("Partly");
    case Rating::Wrong: return tr("Not really");
  }
  return raw(rating);
}

QString PersonaFeedbackModel::label(Reason reason) {
  switch (reason) {
    case Reason::Facts: return tr("Some facts are wrong");
    case Reason::Generic: return tr("It could be about anyone");
    case Reason::Missed: return tr("It missed what matters to me");
    case Reason::Tone: return tr("The way it's said feels off");
  }
  return raw(reason);
}

// An id without a wording here is shown as it stands.
QString PersonaFeedbackModel::partLabel(const QString& part) {
  if (part == QLatin1String("map")) return tr("Learning map");
  if (part == QLatin1String("voice")) return tr("How I sound");
  if (part == QLatin1String("works")) return tr("What works for me");
  if (part == QLatin1String("habit")) return tr("My habit");
  if (part == QLatin1String("drawn")) return tr("What I'm drawn to");
  if (part == QLatin1String("name")) return tr("The name");
  return part;
}

// Keeps the order of partIDs and leaves out the four text parts that are empty in this story. A
// story with no habit text, for instance, offers no "habit", while ids outside those four, such as
// "map" and "name", are offered regardless.
QStringList PersonaFeedbackModel::offeredParts() const {
  QStringList out;
  if (!chapter_) return out;
  const PersonaStory& s = chapter_->story;
  for (const QString& id : PersonaChapter::partIDs()) {
    const bool offered = (id == QLatin1String("voice"))   ? !s.voice.text.isEmpty()
                         : (id == QLatin1String("works")) ? !s.works.text.isEmpty()
                         : (id == QLatin1String("habit")) ? !s.habit.text.isEmpty()
                         : (id == QLatin1String("drawn")) ? !s.drawn.text.isEmpty()
                                                          : true;
    if (offered) out.append(id);
  }
  return out;
}

PersonaFeedbackModel::Step PersonaFeedbackModel::step() const {
  if (!chapter_ || chapter_->story.isEmpty()) return Step::Hidden;
  // Reads as (no rating or editing) ? Asking : Thanked. A rated chapter is thus Thanked until
  // changeAnswer sets editing_, which brings the question back without removing the rating.
  return !chapter_->rating || editing_ ? Step::Asking : Step::Thanked;
}

// Right needs no reasons and is sent at once. Another rating is only remembered, and waits for
// sendChosen.
void PersonaFeedbackModel::choose(Rating rating) {
  rating_ = rating;
  if (rating == Rating::Right && chapter_) {
    send(*chapter_, Rating::Right);
    return;
  }
  emit changed();
}

void PersonaFeedbackModel::toggle(Reason reason) {
  // remove returns false when the reason was not in the set, and only then is it inserted, so a
  // second click undoes the first.
  if (!reasons_.remove(reason)) reasons_.insert(reason);
  emit changed();
}

void PersonaFeedbackModel::togglePart(const QString& part) {
  if (!parts_.remove(part)) parts_.insert(part);
  emit changed();
}

void PersonaFeedbackModel::setShared(bool shared) {
  shared_ = shared;
  emit changed();
}

// Checks again what the view checks through its button, as this can be called without it. The
// dereference of rating_ below relies on these guards.
void PersonaFeedbackModel::sendChosen() {
  if (!chapter_ || !reasonsOpen() || !canSend()) return;
  send(*chapter_, *rating_);
}

// Loads the choices from the kept answer, so that the learner edits it instead of starting over.
// Without a chapter they are emptied.
void PersonaFeedbackModel::changeAnswer() {
  rating_ = chapter_ ? chapter_->rating : std::nullopt;
  reasons_ = chapter_ ? QSet<Reason>(chapter_->reasons.begin(), chapter_->reasons.end()) : QSet<Reason>{};
  parts_ = chapter_ ? QSet<QString>(chapter_->parts.begin(), chapter_->parts.end()) : QSet<QString>{};
  shared_ = chapter_ && chapter_->sharedForReview;
  editing_ = true;
  emit changed();
}

// Writes the answer to the stored chapter with the same id, reports it, asks for a sync and ends
// the editing. The order matters: needsPush is set before sync is called, and editing_ is reset
// only after it has been reported as "changed".
void PersonaFeedbackModel::send(const PersonaChapter& chapter, Rating rating) {
  // A preview keeps just the rating, in chapter_, which is enough to move step on to Thanked.
  if (preview_) {
    if (chapter_) chapter_->rating = rating;
    editing_ = false;
    emit changed();
    return;
  }
  QList<Reason> reasons;
  // A QSet has no fixed order, so the lists are built by walking all cases and ids. The same ticks
  // then give the same list, whatever order they were clicked in.
  for (Reason reason : allCases<Reason>()) {
    if (reasons_.contains(reason)) reasons.append(reason);
  }
  QStringList parts;
  for (const QString& part : PersonaChapter::partIDs()) {
    if (parts_.contains(part)) parts.append(part);
  }
  const bool right = rating == Rating::Right;
  // Works on a fresh copy of the store's list and looks the chapter up by id, since the store may
  // have changed since chapter_ was read.
  QList<PersonaChapter> chapters = store_.chapters();
  const auto kept = std::find_if(chapters.begin(), chapters.end(), [&](const PersonaChapter& c) { return c.id == chapter.id; });
  const bool written = kept != chapters.end();
  if (written) {
    kept->rating = rating;
    // A Right answer clears what an earlier one left. After Partly with two reasons, changeAnswer
    // loads both into reasons_ again, and choosing Right still stores empty lists and no sharing.
    kept->reasons = right ? QList<Reason>{} : reasons;
    kept->parts = right ? QStringList{} : parts;
    kept->sharedForReview = shared_ && !right;
    kept->needsPush = true;
    store_.write(chapters, false);
  }
  // Only a rating that was written is reported: one for a chapter that is
  // gone (replaced by a sync meanwhile) would count an answer nobody keeps.
  if (written) {
    QStringList reasonTexts;
    for (Reason reason : reasons) reasonTexts.append(raw(reason));
    analytics_.capture(QStringLiteral("persona_story_rated"),
                       QVariantMap{{QStringLiteral("rating"), raw(rating)},
                                   {QStringLiteral("reasons"), reasonTexts.join(QLatin1Char(','))},
                                   {QStringLiteral("parts"), parts.join(QLatin1Char(','))},
                                   {QStringLiteral("shared"), shared_ && !right},
                                   {QStringLiteral("version"), chapter.version.value_or(QString())},
                                   {QStringLiteral("chapter"), qint64(store_.chapters().size())},
                                   {QStringLiteral("changed"), editing_},
                                   {QStringLiteral("surface"), QStringLiteral("mac")}});
  }
  sync_.sync();
  editing_ = false;
  // Read back from the store, so the card shows what was really kept. If the rated chapter is
  // gone, this is another chapter or none, and step follows that.
  chapter_ = newest(store_);
  emit changed();
}

}  // namespace dravin
