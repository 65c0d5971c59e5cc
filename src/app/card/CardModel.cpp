/*
 * Holds what one card knows and does about its selected text. Construction records the lookup and
 * picks up what the store already has: a translation, a saved item, enough lookups for the page
 * nudge. After that, save, ask and prepareTranslation change the state, and signals tell the
 * views. Answers and translations arrive through coroutines that can outlast the card, so these
 * check that the model still exists before touching it, and an answer can be kept in the store
 * even when it is gone.
 */
#include "app/card/CardModel.h"

#include <QDateTime>
#include <QPointer>

#include "core/text/Graphemes.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/Word.h"
#include "core/reading/ReadingService.h"
#include "core/text/Sentences.h"
#include "core/time/Calendar.h"
#include "core/translation/CardTranslation.h"

namespace dravin {

namespace {

// No value stands for a refusal: save reports it as such, and the constructor takes it as nothing
// saved.
std::optional<Saved> savedItem(const Store::SaveResult& result) {
  switch (result.kind) {
    case Store::SaveResult::Case::Word:
      return Saved::word(result.word);
    case Store::SaveResult::Case::Sentence:
      return Saved::sentence(result.sentence);
    case Store::SaveResult::Case::Refused:
      break;
  }
  return std::nullopt;
}

// What keeping an answer needs, taken when the question is asked: the card
// may be closed before the answer comes, and the answer is kept all the same.
struct Asked {
  // Finds the turn on screen again when the reply comes; it is not stored.
  QUuid turn;
  QString question;
  QString about;
  // The paragraph around the selection, or an empty string when there is none.
  QString context;
  // The turns before this question, without the question itself.
  std::vector<AskTurn> earlier;
  bool savedWord = false;
  std::optional<QUuid> readingID;
  // Used only for an answer about a reading, and without a value if the sentence was too long to
  // keep.
  std::optional<QString> sentence;
  // Ties the stored turns together, so that they can be brought back as one conversation.
  QUuid conversationID;
  QString source;
  QString target;
};

void keep(const Asked& asked, const AskReply& reply, Store& store) {
  // Answers are kept only about a saved word or text from a reading.
  if (!asked.savedWord && !asked.readingID) return;
  // A saved word takes precedence over a reading. Its answer is filed under the word, with neither
  // reading nor sentence; otherwise it is filed as a passage under the reading's id, with the
  // sentence.
  const bool word = asked.savedWord;
  auto turn = std::make_shared<StoredAsk>(
      asked.conversationID, word ? std::nullopt : asked.readingID,
      word ? std::optional<QString>(asked.about) : std::nullopt,
      word ? QStringLiteral("word") : QStringLiteral("passage"), asked.about,
      word ? std::nullopt : asked.sentence, asked.question, reply.answer, reply.kind,
      reply.terms.value_or(QStringList()), asked.source, asked.target, reply.version,
      QDateTime::currentDateTimeUtc());
  store.context().insert(turn);
  store.context().save();
}

// The parameters are held by value because they must survive the wait, when the caller has long
// returned. The reading service is the exception and must outlive the request.
QCoro::Task<void> answer(QPointer<CardModel> model, QPointer<Store> store, ReadingService& reading, Asked asked,
                         std::function<void(const QUuid&, const std::optional<QString>&,
                                            const std::optional<QString>&)> apply) {
  const Result<AskReply, ReadingFailure> reply =
      co_await reading.reply(asked.question, asked.about, asked.context, asked.earlier, asked.savedWord,
                             asked.source, asked.target);
  if (reply.ok()) {
    // Model and store are checked separately after the wait: with the card closed, nothing is
    // shown but the answer is still kept. A failed reply is shown and never stored.
    if (model) apply(asked.turn, reply.value().answer, std::nullopt);
    if (store) keep(asked, reply.value(), *store);
  } else if (model) {
    apply(asked.turn, std::nullopt, QString::fromLatin1(CardModel::kAskFailure));
  }
}

}  // namespace

// kind_ is worked out from selection_, as the parameter has been moved from by then; this needs
// selection_ to be declared before kind_.
CardModel::CardModel(Selection selection, OpenLibrary openLibrary, Store& store, const Language& language,
                     ReadingService& reading, CardTranslation& translation, QObject* parent)
    : QObject(parent),
      selection_(std::move(selection)),
      kind_(kindOf(selection_.text)),
      openLibrary_(std::move(openLibrary)),
      store_(store),
      language_(language),
      reading_(reading),
      translationStep_(translation) {
  // Recorded before findPageNudge runs, so that this lookup can count towards the nudge.
  const store::Ref<Lookup> lookup = store_.recordLookup(selection_.text, selection_.source);
  lookupCount_ = lookup->count;
  // A cached translation counts only in the direction this card translates.
  const Language::Direction direction = language_.direction(selection_.text, selection_.sentence);
  translation_ = lookup->translationFor(direction.source, direction.target);
  if (const std::optional<Store::SaveResult> found = store_.existing(selection_.text)) saved_ = savedItem(*found);
  pageNudge_ = findPageNudge();
}

CardModel::~CardModel() = default;

// Setting the same mode again sends nothing, which is why save has to announce a new item itself
// when the mode is already Saved.
void CardModel::setMode(Mode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  emit modeChanged();
  emit savedChanged();  // alreadySaved follows the mode
}

void CardModel::setQuestion(const QString& text) {
  // This test ends the round trip between the field and the model, since an unchanged text sends
  // no signal.
  if (question_ == text) return;
  question_ = text;
  emit questionChanged();
}

void CardModel::save() {
  const Store::SaveResult result = store_.save(selection_.text, translation_, selection_.source, selection_.sentence,
                                               selection_.readingID);
  const std::optional<Saved> item = savedItem(result);
  // After a refusal the mode and any item saved earlier stay as they were.
  if (!item) {
    refusal_ = QString::fromLatin1(kRefusal);
    emit refusalChanged();
    return;
  }
  // Runs before saved_ is filled, so it is called for the first save and not when an item already
  // held is saved again.
  if (!saved_) onSave();
  // Set before the mode changes, because listeners to the mode signal may read the item straight
  // away.
  saved_ = item;
  if (refusal_) {
    refusal_.reset();
    emit refusalChanged();
  }
  // Entering the saved mode announces the item with the mode; already in
  // it, only the item is new.
  if (mode_ == Mode::Saved) {
    emit savedChanged();
  } else {
    setMode(Mode::Saved);
  }
}

void CardModel::setPageNudgeDismissed(bool dismissed) {
  if (pageNudgeDismissed_ == dismissed) return;
  pageNudgeDismissed_ = dismissed;
  // Dismissing clears the nudge at once, and taking the dismissal back counts the lookups afresh.
  pageNudge_ = findPageNudge();
  emit pageNudgeChanged();
}

std::optional<CardModel::PageNudge> CardModel::findPageNudge() const {
  // The nudge offers to read a web page, so text without a web address, or already from a reading,
  // gets none.
  if (pageNudgeDismissed_ || selection_.readingID || !selection_.source.web) return std::nullopt;
  const QString key = selection_.source.groupKey();
  // The day starts at local midnight and is turned into UTC for the query.
  const std::optional<QDateTime> today = Calendar::current().startOfDay(QDateTime::currentDateTime());
  if (!today) return std::nullopt;
  qint64 stops = 0;
  // Ordered by the time so that the store walks the "lastAt" index, not the table.
  for (const auto& lookup : store_.context().fetch(store::Fetch<Lookup>()
                                                       .where(&Lookup::lastAt, store::Op::GreaterOrEqual, today->toUTC())
                                                       .orderBy(&Lookup::lastAt))) {
    const std::optional<Source> source = lookup->source();
    if (!source || source->groupKey() != key) continue;
    // With a limit of 3, lookups counted 1 and 5 times add 1 + 3 = 4. The cap does not decide
    // whether the limit is reached, since a single count at the limit already does that; it only
    // keeps one much-repeated text from swelling the number shown.
    stops += std::min(lookup->count, kNudgeStops);
  }
  if (stops < kNudgeStops) return std::nullopt;
  return PageNudge{*selection_.source.web, stops};
}

QStringList CardModel::suggestions() const {
  // Only a word opened from the notebook gets suggestions.
  if (!savedWord_) return {};
  return {kind_ == Kind::Phrase ? QStringLiteral("How is it different from similar expressions?")
                                : QStringLiteral("How is it different from similar words?"),
          QStringLiteral("When would I actually use it?"), QStringLiteral("Give me more examples"),
          QStringLiteral("How can I remember it?")};
}

void CardModel::startAsking() {
  setMode(Mode::Ask);
  // Turns already present mean the conversation was loaded or begun, and loading again would
  // double them.
  if (!savedWord_ || !turns_.empty()) return;
  // Looks for a conversation with no reading and this text as its word, the form in which keep
  // files answers about saved words.
  const auto stored = StoredAsk::lastConversation(std::nullopt, selection_.text, store_.context());
  if (stored.empty()) return;
  // Taking over the stored id makes new answers continue the old conversation.
  conversationID_ = stored.front()->conversationID;
  // The turns get new ids for the screen, and no failure, since only answered questions are
  // stored.
  for (const auto& turn : stored) turns_.push_back(Turn{QUuid::createUuid(), turn->question, turn->answer, std::nullopt});
  emit turnsChanged();
}

void CardModel::ask(const std::optional<QString>& text) {
  // A text passed in wins over the field. The copy is needed because the question is cleared just
  // below.
  const QString asked = text.value_or(question_).trimmed();
  if (asked.isEmpty() || isAnswering()) return;
  setQuestion(QString());
  setMode(Mode::Ask);
  onAsk();

  Asked call;
  call.question = asked;
  call.about = selection_.text;
  call.context = selection_.paragraph.value_or(QString());
  // Collected before the new turn is added, or the question would appear in its own history.
  for (const Turn& turn : turns_) {
    AskTurn earlier;
    earlier.question = turn.question;
    earlier.answer = turn.answer;
    call.earlier.push_back(std::move(earlier));
  }
  call.savedWord = savedWord_;
  call.readingID = selection_.readingID;
  if (selection_.readingID) call.sentence = keptSentence(selection_);
  call.conversationID = conversationID_;
  call.source = language_.detect(selection_.text, selection_.sentence);
  call.target = language_.meaningCode();

  Turn turn;
  turn.question = asked;
  // The id is copied before the turn is moved into the list.
  call.turn = turn.id;
  turns_.push_back(std::move(turn));
  emit turnsChanged();

  QPointer<CardModel> self(this);
  auto apply = [self](const QUuid& id, const std::optional<QString>& answered, const std::optional<QString>& failed) {
    if (!self) return;
    // The turn is looked up by id, as a reference or position taken before the wait might no
    // longer fit the list.
    for (Turn& t : self->turns_) {
      if (t.id != id) continue;
      t.answer = answered;
      t.failed = failed;
      // A failed question goes back into the field, ready to ask again,
      // unless the learner has typed another meanwhile.
      const QString asked = t.question;
      // Listeners may change the turns or even delete the model. That is why the question was
      // copied first, t is not used afterwards and self is tested once more.
      emit self->turnsChanged();
      if (failed && self && self->question_.isEmpty()) self->setQuestion(asked);
      return;
    }
  };
  // The task is not awaited: a QCoro task starts at once and runs on by itself after the returned
  // object is dropped.
  answer(self, QPointer<Store>(&store_), reading_, std::move(call), std::move(apply));
}

// Picks the sentence to store beside an answer about a reading. A sentence that came with the
// selection is returned as it is, whatever its length.
std::optional<QString> CardModel::keptSentence(const Selection& selection) {
  if (selection.sentence) return selection.sentence;
  const QString search = selection.text.trimmed();
  if (search.isEmpty()) return std::nullopt;
  QString candidate = search;
  // The first sentence holding the text wins, ignoring case: "bank" in "He sat down. The Bank was
  // shut." gives the second sentence. If none holds it, the selected text itself stays the
  // candidate.
  for (const QString& sentence : Sentences::split(selection.paragraph.value_or(QString()))) {
    if (sentence.contains(search, Qt::CaseInsensitive)) {
      candidate = sentence;
      break;
    }
  }
  // A candidate exactly at the limit is kept; a longer one is dropped whole, not cut short.
  if (Graphemes::count(candidate) > kSentenceLimit) return std::nullopt;
  return candidate;
}

// May be called repeatedly: the plan is told whether a translation or a note is already there, and
// a run in progress blocks a second one. The language note is brought up to date even when nothing
// needs translating.
void CardModel::prepareTranslation() {
  const TranslationPlan plan =
      translationStep_.plan(selection_.text, selection_.sentence, kind_, translation_.has_value(),
                            translationNote_.has_value());
  if (plan.languageNote != languageNote_) {
    languageNote_ = plan.languageNote;
    emit languageNoteChanged();
  }
  if (!plan.check || translating_) return;
  translate(selection_.text, plan.direction, plan.foreign);
}

// Text and direction are taken by value, because the plan they come from is gone once
// prepareTranslation returns.
QCoro::Task<void> CardModel::translate(QString text, Language::Direction direction, bool foreign) {
  // Set before the first wait, so that another prepareTranslation call in the meantime finds it.
  translating_ = true;
  emit translatingChanged();
  QPointer<CardModel> self(this);
  const TranslationResult result = co_await translationStep_.run(std::move(text), std::move(direction), foreign);
  // The card may have been closed during the wait, and then no member may be touched.
  if (!self) co_return;
  translating_ = false;
  if (result.translation) {
    translation_ = result.translation;
    emit translationChanged();
  }
  if (result.note) {
    translationNote_ = result.note;
    emit translationNoteChanged();
  }
  // Sent last, so that a listener that drops its spinner finds the translation or the note already
  // in place.
  emit translatingChanged();
}

}  // namespace dravin
