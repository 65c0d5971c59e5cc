#include "core/language/Language.h"

#include <QLocale>
#include <QRegularExpression>

#include <unicode/brkiter.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>

#include <limits>
#include <memory>
#include <mutex>

#include "core/language/LanguageNames.h"
#include "core/language/LearnerLanguage.h"
#include "platform/language/LanguageRecogniser.h"

namespace dravin {

namespace {

const QString kFallbackMeaning = QStringLiteral("ko");

}  // namespace

const QList<Language::Choice>& Language::choices() {
  static const QList<Choice> table = {
      {QStringLiteral("ko"), QStringLiteral("한국어")},
      {QStringLiteral("en"), QStringLiteral("English")},
      {QStringLiteral("ja"), QStringLiteral("日本語")},
      {QStringLiteral("zh-Hans"), QStringLiteral("简体中文")},
      {QStringLiteral("zh-Hant"), QStringLiteral("繁體中文")},
      {QStringLiteral("es"), QStringLiteral("Español")},
      {QStringLiteral("fr"), QStringLiteral("Français")},
      {QStringLiteral("de"), QStringLiteral("Deutsch")},
      {QStringLiteral("vi"), QStringLiteral("Tiếng Việt")},
      {QStringLiteral("pt"), QStringLiteral("Português")},
  };
  return table;
}

QString Language::nlLanguage(const QString& code) {
  if (code == QLatin1String("zh-Hans") || code == QLatin1String("zh-Hant")) return code;
  return LearnerLanguage::baseCode(code);
}

struct Language::WordBreaks {
  WordBreaks() {
    UErrorCode status = U_ZERO_ERROR;
    iterator.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) iterator.reset();
  }

  // An iterator keeps the text it walks: one caller at a time.
  std::mutex use;
  std::unique_ptr<icu::BreakIterator> iterator;  // null when ICU has no word rules
};

// The last sentence read for a capture and its language, for the learner's
// two languages then: one capture asks for it several times (the card's
// direction, its translation, the notebook's language).
struct Language::LastSentence {
  std::mutex use;
  QString sentence;
  QString learning;
  QString meaning;
  QString language;
};

Language::Language(const LearnerLanguage& learner, const LanguageRecogniser& recogniser)
    : learner_(learner),
      recogniser_(recogniser),
      words_(std::make_unique<WordBreaks>()),
      lastSentence_(std::make_unique<LastSentence>()) {}

Language::~Language() = default;

QString Language::learningCode() const { return learner_.capture().storedCode(); }

QString Language::meaningCode() const {
  if (auto stored = learner_.storedDefinitionCode()) return *stored;
  return defaultMeaning();
}

int Language::wordsOf(const QString& text) const { return wordsOf(text, std::numeric_limits<int>::max()); }

int Language::wordsOf(const QString& text, int enough) const {
  // Building a word break iterator costs more than using it: the service's
  // one is reused.
  if (!words_->iterator) return LearnerLanguage::spacedWordCount(text);
  const icu::UnicodeString utext(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
  const std::lock_guard lock(words_->use);
  icu::BreakIterator& words = *words_->iterator;
  words.setText(utext);
  int count = 0;
  words.first();
  for (int32_t end = words.next(); end != icu::BreakIterator::DONE; end = words.next()) {
    if (words.getRuleStatus() != UBRK_WORD_NONE && ++count >= enough) break;  // not spaces or punctuation
  }
  return count;
}

QString Language::detect(const QString& text, const std::optional<QString>& sentence) const {
  const LanguageRecogniser& recogniser = recogniser_;
  const QString learning = learningCode();
  const QString meaning = meaningCode();
  const QString learningNL = nlLanguage(learning);
  const QString meaningNL = nlLanguage(meaning);

  std::optional<LanguageRecogniser::Hypothesis> open;
  if (wordsOf(text, kLeastWordsForOpenPass) >= kLeastWordsForOpenPass) {
    open = recogniser.dominantLanguage(text);
    // A language the recogniser tells from one of the learner's only
    // unreliably (Danish for a learner of Norwegian) is left to the
    // two-language pass, which weighs the learner's own languages.
    const bool closeToLearner = open && open->language != learningNL && open->language != meaningNL &&
                                (recogniser.confuses(open->language, learningNL) ||
                                 recogniser.confuses(open->language, meaningNL));
    if (open && open->probability >= kLeastOpenProbability && !closeToLearner) {
      if (std::optional<QString> weighed = weighedWithTheLearnersLanguages(text, *open)) return *weighed;
      return open->language;
    }
  }

  // A text that neither language can be written in is neither language:
  // Hangul is no English for a learner of English who reads in English.
  if (!recogniser.fits(text, learningNL) && !recogniser.fits(text, meaningNL)) {
    if (!open) open = recogniser.dominantLanguage(text);
    if (open) return open->language;
    return learning;
  }
  if (learningNL == meaningNL) return learning;

  const auto two = recogniser.dominantLanguage(
      text, {{learningNL, kLearningHintWeight}, {meaningNL, kMeaningHintWeight}});
  if (two && two->probability > kTwoLanguageProbability && !two->wordsTie) {
    if (two->language == learningNL) return learning;
    if (two->language == meaningNL) return meaning;
  }
  // The text's words do not decide (a word both dictionaries accept, or
  // neither; CLD2 reads too few words to tell, and falls back to English):
  // the sentence it was taken from does, when it is in one of the learner's
  // languages; else the learning language wins the tie.
  if (sentence && !sentence->trimmed().isEmpty() && *sentence != text) {
    const QString key = LearnerLanguage::key(sentenceLanguage(*sentence, learning, meaning));
    if (key == LearnerLanguage::key(learning)) return learning;
    if (key == LearnerLanguage::key(meaning)) return meaning;
  }
  return learning;
}

std::optional<QString> Language::weighedWithTheLearnersLanguages(const QString& text,
                                                                 const LanguageRecogniser::Hypothesis& open) const {
  const QString learning = learningCode();
  const QString meaning = meaningCode();
  const QString learningNL = nlLanguage(learning);
  const QString meaningNL = nlLanguage(meaning);
  if (learningNL == meaningNL) return std::nullopt;
  // A longer text stands as CLD2 reads it, unless it reads the meaning
  // language, which its tables favour when that is English (a Spanish
  // sentence with a few English names taken for English).
  const bool foreign = open.language != learningNL && open.language != meaningNL;
  if (open.language != meaningNL && wordsOf(text, kLeastWordsOpenAlone) >= kLeastWordsOpenAlone) return std::nullopt;
  // CLD2's tables read short sentences of Romance languages as English with
  // great confidence ("Imprime solo las dependencias importantes"): where a
  // learner's language other than the answer has most of the words in its
  // dictionary, the words are weighed between the learner's languages (and
  // the answer, when it is neither) before the answer stands.
  bool plausible = false;
  for (const QString& candidate : {learningNL, meaningNL}) {
    if (candidate == open.language) continue;
    plausible = plausible || recogniser_.holdsWords(text, candidate, kPlausibleShare);
  }
  if (!plausible) return std::nullopt;
  std::vector<LanguageRecogniser::Hint> hints{{learningNL, kLearningHintWeight}, {meaningNL, kMeaningHintWeight}};
  // The open answer, when it is neither, weighs between the two: CLD2's
  // reading, which chose it, is a quarter of every language's evidence.
  if (foreign) hints.push_back({open.language, kOpenAnswerHintWeight});
  // The language with the most weight wins: of three, it may have less than
  // half of it (Swedish against Norwegian and English).
  const auto weighed = recogniser_.dominantLanguage(text, hints);
  if (!weighed || weighed->wordsTie) return std::nullopt;
  if (weighed->language == learningNL) return learning;
  if (weighed->language == meaningNL) return meaning;
  return weighed->language;
}

QString Language::sentenceLanguage(const QString& sentence, const QString& learning, const QString& meaning) const {
  {
    const std::lock_guard lock(lastSentence_->use);
    const LastSentence& last = *lastSentence_;
    if (last.sentence == sentence && last.learning == learning && last.meaning == meaning) return last.language;
  }
  const QString language = detect(sentence, std::nullopt);
  const std::lock_guard lock(lastSentence_->use);
  LastSentence& last = *lastSentence_;
  last.sentence = sentence;
  last.learning = learning;
  last.meaning = meaning;
  last.language = language;
  return language;
}

bool Language::isForeign(const QString& code) const {
  const QString key = LearnerLanguage::key(code);
  return key != LearnerLanguage::key(learningCode()) && key != LearnerLanguage::key(meaningCode());
}

Language::Direction Language::direction(const QString& text, const std::optional<QString>& sentence) const {
  const QString detected = detect(text, sentence);
  const QString learning = learningCode();
  const QString meaning = meaningCode();
  if (detected.left(2) == meaning.left(2) && learning.left(2) != meaning.left(2)) return {meaning, learning};
  return {isForeign(detected) ? detected : learning, meaning};
}

QString Language::defaultMeaning() { return defaultMeaning(QLocale().uiLanguages()); }

QString Language::defaultMeaning(const QStringList& preferredLanguages) {
  if (preferredLanguages.isEmpty()) return kFallbackMeaning;
  const QStringList pieces = preferredLanguages.first().split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return kFallbackMeaning;
  const QString language = pieces.first().toLower();
  if (language == QLatin1String("zh")) {
    const bool traditional = pieces.size() >= 2 && pieces.at(1).compare(QLatin1String("Hant"), Qt::CaseInsensitive) == 0;
    return traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
  }
  for (const Choice& choice : choices()) {
    if (choice.code == language) return language;
  }
  return kFallbackMeaning;
}

QString Language::name(const QString& code) {
  const QLocale english = LanguageNames::english();
  if (code.startsWith(QLatin1String("zh"))) return LanguageNames::ofIdentifier(code, english).value_or(code);
  const QString base = LearnerLanguage::baseCode(code);
  if (base == QLatin1String("nb") || base == QLatin1String("no")) return QStringLiteral("Norwegian");
  return LanguageNames::ofLanguage(base, english).value_or(code);
}

}  // namespace dravin
