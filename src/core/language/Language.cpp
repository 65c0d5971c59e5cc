#include "core/language/Language.h"

#include <QLocale>
#include <QRegularExpression>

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

Language::Language(const LearnerLanguage& learner, const LanguageRecogniser& recogniser)
    : learner_(learner), recogniser_(recogniser) {}

QString Language::learningCode() const { return learner_.capture().storedCode(); }

QString Language::meaningCode() const {
  if (auto stored = learner_.storedDefinitionCode()) return *stored;
  return defaultMeaning();
}

QString Language::detect(const QString& text) const {
  const LanguageRecogniser& recogniser = recogniser_;
  if (LearnerLanguage::spacedWordCount(text) >= kLeastWordsForOpenPass) {
    const auto open = recogniser.dominantLanguage(text);
    if (open && open->probability >= kLeastOpenProbability) return open->language;
  }

  const QString learning = learningCode();
  const QString meaning = meaningCode();
  const QString learningNL = nlLanguage(learning);
  const QString meaningNL = nlLanguage(meaning);
  if (learningNL == meaningNL) return learning;

  const auto two = recogniser.dominantLanguage(
      text, {{learningNL, kLearningHintWeight}, {meaningNL, kMeaningHintWeight}});
  if (!two || two->probability <= kTwoLanguageProbability) return learning;
  if (two->language == learningNL) return learning;
  if (two->language == meaningNL) return meaning;
  return learning;
}

bool Language::isForeign(const QString& code) const {
  const QString key = LearnerLanguage::key(code);
  return key != LearnerLanguage::key(learningCode()) && key != LearnerLanguage::key(meaningCode());
}

Language::Direction Language::direction(const QString& text) const {
  const QString detected = detect(text);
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
