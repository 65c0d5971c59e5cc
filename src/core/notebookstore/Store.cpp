/*
 * Takes selected text into the notebook and answers what is already there. A text is first judged
 * a sentence or a word. A sentence is stored once, under its text key; a word gets its language
 * pair and its key, then either joins the word that has that key or becomes a new one. After the
 * save the capture is announced, which may start define, a coroutine that waits for the dictionary
 * and writes the reply through SmartMerge. Lookups are kept apart from words and found by text
 * key. Everything shares the container's one context, and its saved signal is passed on as
 * changed.
 */
#include "core/notebookstore/Store.h"

#include <QPointer>
#include <QStandardPaths>

#include "core/account/Analytics.h"
#include "core/api/DictionaryService.h"
#include "core/language/CapturedText.h"
#include "core/language/Language.h"
#include "core/language/LearnerLanguage.h"
#include "core/language/LemmaLanguages.h"
#include "core/notebook/Capture.h"
#include "core/notebookstore/OneTimePasses.h"
#include "core/notebook/Kind.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebookstore/SmartMerge.h"
#include "core/notebook/Word.h"
#include "core/sync/SyncRequester.h"
#include "core/text/TextKey.h"
#include "platform/defaults/Defaults.h"
#include "platform/logging/Log.h"

namespace dravin {

QString Store::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Dravin/Notebook.store");
}

// Gives null when the container cannot open the file. The Store is built only after that, so one
// that exists has an open container.
std::unique_ptr<Store> Store::open(const QString& path, Services services, QString* error, store::SaveFault* fault) {
  auto container = std::make_unique<store::Container>(fault);
  registerNotebookTypes(*container);
  if (!container->open(path, error)) return nullptr;
  // The one-time passes wait for startOneTimePasses: opening reads no more
  // than the file's schema.
  return std::unique_ptr<Store>(new Store(std::move(container), std::move(services)));
}

Store::Store(std::unique_ptr<store::Container> container, Services services)
    : container_(std::move(container)), services_(std::move(services)) {
  connect(&context(), &store::Context::saved, this, &Store::changed);
}

Store::~Store() {
  // The clean-up stops first; then the container writes what is pending
  // while the services are still here, telling no one: nothing listens to a
  // store that is going away.
  passes_.reset();
  disconnect(&context(), nullptr, this, nullptr);
  container_->close();
}

// passes_ is kept after the passes end, so a second call does nothing for the rest of this store's
// life.
void Store::startOneTimePasses() {
  if (passes_) return;
  passes_ = std::make_unique<OneTimePasses>(*container_, services_.defaults);
  passes_->start();
}

// False before the passes were started as well as after they ended.
bool Store::oneTimePassesRunning() const { return passes_ && passes_->isRunning(); }

Store::SaveResult Store::save(const QString& text, const std::optional<QString>& translation,
                              const std::optional<Source>& source, const std::optional<QString>& sentence,
                              const std::optional<QUuid>& readingID) {
  // Sentences leave before a language or key is worked out, as they are found by their text and
  // not by a lemma.
  if (kindOf(text) == Kind::Sentence) return saveSentence(text, translation, source);

  const LanguagePair languages = pair(text, sentence);
  const QString input = readingID ? QStringLiteral("reading") : QStringLiteral("desktop");
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QString key = wordKey(text, languages.capture);
  // A refusal comes before anything is inserted, so the context is left as it was.
  if (key.isEmpty()) return SaveResult::refused();

  auto capture = std::make_shared<Capture>(text.trimmed(), now, std::nullopt, std::nullopt, std::nullopt, sentence,
                                           input, readingID);
  store::Ref<Word> word = wordFor(key, languages.capture);
  // Noted before newWord fills the pointer, since afterwards a found word and a new one look the
  // same.
  const bool isMerge = word != nullptr;
  if (word) {
    recapture(word, capture, now);
  } else {
    word = newWord(key, languages.capture, capture, now);
  }
  // The source goes on the capture made now: one synced from another device
  // may be dated later, and its own source must stay as it came.
  if (source) capture->record(*source);

  // One save covers the word, the capture and its source. It comes before the announcement, so the
  // sync and the dictionary request start from a word already handed to the store.
  context().save();
  qCInfo(lcApp, "saved word");
  announceCapture(word, input, isMerge);
  return SaveResult::ofWord(word);
}

Store::SaveResult Store::saveSentence(const QString& text, const std::optional<QString>& translation,
                                      const std::optional<Source>& source) {
  // A sentence already kept is returned as it is; the translation and source of this call are not
  // written to it. The case is checked because existing can also answer with a word.
  if (auto found = existing(text); found && found->kind == SaveResult::Case::Sentence) return *found;
  auto saved = context().insert(std::make_shared<SavedSentence>(text, translation, source));
  context().save();
  return SaveResult::ofSentence(saved);
}

// An empty result means the text cannot be a word: it was refused as it stands, or no letters were
// left of it. The lemma step comes last and needs both the key and the original text.
QString Store::wordKey(const QString& text, const CaptureLanguage& language) const {
  if (CapturedText::refusal(text, SmartMerge::allowsSingleCharacterWords(language))) return {};
  const QString key = SmartMerge::normalizedLemma(text);
  if (key.isEmpty()) return {};
  return SmartMerge::lemmatized(key, text, language, services_.lemmas);
}

// A word with the key itself comes first; the closed-up spelling is tried only when there is none.
// Null means that save has to make a new word.
store::Ref<Word> Store::wordFor(const QString& key, const CaptureLanguage& language) {
  if (store::Ref<Word> word = SmartMerge::existingWord(key, context())) return word;
  return SmartMerge::adoptClosedUpExpression(key, context(), language);
}

void Store::recapture(const store::Ref<Word>& word, const std::shared_ptr<Capture>& capture, const QDateTime& now) {
  context().insert(capture);
  capture->word.set(word);
  word.edit([&](Word& w) {
    w.lastCapturedAt = now;
    // The grading hook is optional. It gets the word inside the same edit, after lastCapturedAt
    // has already moved to this capture.
    if (services_.gradeRecapture) services_.gradeRecapture(w, QDateTime::currentDateTimeUtc());
  });
}

store::Ref<Word> Store::newWord(const QString& key, const CaptureLanguage& language,
                                const std::shared_ptr<Capture>& capture, const QDateTime& now) {
  auto word = std::make_shared<Word>(key, now);
  // Kept on the word because define prefers it later to what the lemma alone suggests.
  word->language = language.storedCode();
  context().insert(word);
  context().insert(capture);
  capture->word.set(word);
  return word;
}

void Store::announceCapture(const store::Ref<Word>& word, const QString& input, bool isMerge) {
  services_.analytics.capture(QStringLiteral("word_captured"),
                              {{QStringLiteral("input"), input}, {QStringLiteral("is_merge"), isMerge}});
  services_.sync.sync();
  // A word that is Ready is not looked up again, while one still Pending or Failed gets another
  // try with each capture. The task is not awaited: a QCoro task starts at once and runs on when
  // its handle is dropped.
  if (definesNewWords_ && word->definitionState() != DefinitionState::Ready) define(word);
}

std::optional<Store::SaveResult> Store::existing(const QString& text) {
  store::Context& ctx = context();
  const QString key = textKey(text);
  if (kindOf(text) == Kind::Sentence) {
    auto found = ctx.first(store::Fetch<SavedSentence>().where(&SavedSentence::key, store::Op::Equal, key));
    if (found) return SaveResult::ofSentence(found);
    return std::nullopt;
  }
  // The first word in notebook order whose lemma, or one of whose selected
  // texts, has this key. Both are indexed, so no word is read in vain.
  qint64 best = 0;
  store::Ref<Word> byLemma =
      ctx.first(store::Fetch<Word>().where(&Word::lemmaKey, store::Op::Equal, key).orderBy(&Word::persistentId));
  if (byLemma) best = byLemma->persistentId();
  // An earlier word can win through one of its captures: if the lemma matches word 12 and a
  // capture with this key belongs to word 7, the answer is word 7.
  for (const auto& capture : ctx.fetch(store::Fetch<Capture>().where(&Capture::rawKey, store::Op::Equal, key))) {
    const qint64 owner = capture->word.targetId();
    // 0 stands for no word on both sides: an owner of 0 is a capture without a word, and a best of
    // 0 means nothing was found yet.
    if (owner != 0 && (best == 0 || owner < best)) best = owner;
  }
  if (best == 0) return std::nullopt;
  store::Ref<Word> word = ctx.object<Word>(best);
  if (!word) return std::nullopt;
  return SaveResult::ofWord(word);
}

store::Ref<Lookup> Store::lookup(const QString& key) {
  return context().first(store::Fetch<Lookup>().where(&Lookup::key, store::Op::Equal, key));
}

// A repeat raises the count and keeps the latest spelling of the text. The earlier source stays
// when this call brings none.
store::Ref<Lookup> Store::recordLookup(const QString& text, const std::optional<Source>& source) {
  store::Ref<Lookup> found = lookup(textKey(text));
  if (found) {
    found.edit([&](Lookup& l) {
      l.count += 1;
      l.lastAt = QDateTime::currentDateTimeUtc();
      l.text = text;
      if (source) l.setSource(source);
    });
  } else {
    found = context().insert(std::make_shared<Lookup>(text, source));
  }
  context().save();
  return found;
}

void Store::setTranslation(const QString& translation, const QString& text, const QString& source,
                           const QString& target) {
  store::Ref<Lookup> found = lookup(textKey(text));
  // A translation is cached only on a lookup already recorded; without one it is dropped, so
  // recordLookup has to come first.
  if (!found) return;
  found.edit()->cacheTranslation(translation, source, target);
  context().save();
}

// Each side has its own fallbacks. The capture language is the one read from the text, else the
// learner's, else "en-US"; the definition language is the one the direction gives, else "ko".
LanguagePair Store::pair(const QString& text, const std::optional<QString>& sentence) {
  const Language::Direction direction = services_.language.direction(text, sentence);
  std::optional<CaptureLanguage> capture = CaptureLanguage::matching(direction.source);
  if (!capture) {
    const CaptureLanguage learning = services_.learnerLanguage.capture();
    capture = CaptureLanguage::matching(learning.storedCode());
  }
  if (!capture) capture = CaptureLanguage::named(QStringLiteral("en-US"));
  std::optional<DefinitionLanguage> definition = DefinitionLanguage::matching(direction.target);
  if (!definition) definition = DefinitionLanguage::named(QStringLiteral("ko"));
  return LanguagePair{*capture, *definition};
}

// The word is taken by value because the coroutine outlives the call that started it; a reference
// could be gone by the time the reply comes.
QCoro::Task<void> Store::define(store::Ref<Word> word) {
  QPointer<Store> self(this);
  LanguagePair languages = pair(word->lemma);
  // The word is defined in the language it was filed under: its lemma alone
  // may read otherwise ("actual" captured in an English sentence by a
  // learner of Spanish is English).
  if (word->language) {
    if (const std::optional<CaptureLanguage> filed = CaptureLanguage::matching(*word->language)) languages.capture = *filed;
  }
  // A word looked up again that fails keeps the meaning it had.
  const bool wasReady = word->definitionState() == DefinitionState::Ready && word->definition.meaning &&
                        !(*word->definition.meaning).isEmpty();
  // This overwrites the state, so wasReady has to be read before it. Clearing the old failure
  // keeps it from showing beside the new request.
  word.edit([](Word& w) {
    w.setDefinitionState(DefinitionState::Pending);
    w.clearDefinitionFailure();
  });
  const auto result = co_await services_.dictionary.define(word->lemma, languages.capture.storedCode(), languages.definition.code());
  if (!self) co_return;  // the store went away (tests); nothing to write into
  if (result.ok()) {
    // The word may have been deleted during the wait, or merged into another and removed; the
    // reply is then dropped.
    if (word->isDeleted()) co_return;
    const DictionaryEntry& entry = result.value();
    if (!entry.meaning.isEmpty()) {
      // This may merge the word into another one, so the word held here should not be used after
      // it. The save below writes the result either way.
      SmartMerge::applyDefinition(entry, word, context(), languages.capture);
    } else {
      word.edit([](Word& w) {
        // A reply without a meaning still ends the request: the word becomes Ready under its own
        // lemma, with no rename or merge, and is not asked for again at the next capture.
        w.setDefinitionState(DefinitionState::Ready);
        w.clearDefinitionFailure();
        w.definition.gender = QString();
      });
    }
    context().save();
    services_.sync.sync();
  } else {
    qCCritical(lcApp, "define failed: %s", qUtf8Printable(result.error().description()));
    // Why a reply was refused names fields and limits, never the word.
    if (const DictionaryError* refused = result.error().dictionaryError(); refused && !refused->reason().isEmpty()) {
      qCWarning(lcApp, "define: the reply was refused: %s", qUtf8Printable(refused->reason()));
    }
    // A word that had a meaning goes back to Ready and keeps it; one that had none becomes Failed,
    // which lets the next capture try again.
    if (!word->isDeleted()) word.edit()->setDefinitionState(wasReady ? DefinitionState::Ready : DefinitionState::Failed);
    context().save();
  }
}

}  // namespace dravin
