/*
 * Plans and runs a card's translation and words the notes shown in its place. plan() works without
 * waiting and settles the direction and whether a check is wanted; the caller hands the direction
 * and the foreign flag on to run(). That asks the engine for the pair's status, then either ends
 * with a note or translates and stores the result.
 */
#include "core/translation/CardTranslation.h"

#include <QPointer>

#include "core/language/LearnerLanguage.h"
#include "core/notebookstore/Store.h"
#include "platform/logging/Log.h"
#include "platform/translation/TranslationEngine.h"

namespace dravin {

CardTranslation::CardTranslation(TranslationEngine& engine, Store& store, const LearnerLanguage& learner,
                                 const Language& language)
    : engine_(engine), store_(store), learner_(learner), language_(language) {}

QString CardTranslation::learningCode() const { return LearnerLanguage::serverCode(learner_.capture().code()); }

QString CardTranslation::languageNote(const QString& sourceCode) const {
  return QStringLiteral("This looks like ") + Language::name(sourceCode) + QStringLiteral(". You're learning ") +
         Language::name(learningCode()) + QStringLiteral(".");
}

QString CardTranslation::notInstalledNote(const QString& sourceCode, const std::optional<QString>& package) {
  QString note = Language::name(sourceCode) + QStringLiteral(" isn't downloaded for on-device translation. ");
  if (package) return note + QStringLiteral("You can add it by installing the package ") + *package + QLatin1Char('.');
  return note + QStringLiteral("You can add it with your distribution's apertium packages.");
}

QString CardTranslation::unsupportedNote(const QString& code) {
  return QStringLiteral("On-device translation on this computer doesn't support ") + Language::name(code) +
         QStringLiteral(" yet. Ask Dravin can explain it.");
}

QString CardTranslation::failureNote() {
  return QStringLiteral("Couldn't translate this on this computer. Ask Dravin can explain it.");
}

TranslationPlan CardTranslation::plan(const QString& text, const std::optional<QString>& sentence, Kind kind,
                                      bool hasTranslation, bool hasNote) const {
  TranslationPlan out;
  out.direction = language_.direction(text, sentence);
  // Judged by the source language alone, which is also the one the note names.
  out.foreign = language_.isForeign(out.direction.source);
  if (out.foreign) out.languageNote = languageNote(out.direction.source);
  // Independent of `foreign`: a text in another language is still checked and may be translated.
  out.check = !hasTranslation && !hasNote && kind != Kind::TooLong;
  return out;
}

// The parameters are taken by value because they must live in the coroutine's frame across each
// co_await; `source` and `target` below refer into that copy of `direction`.
QCoro::Task<TranslationResult> CardTranslation::run(QString text, Language::Direction direction, bool foreign) {
  const QString& source = direction.source;
  const QString& target = direction.target;
  const TranslationStatus status = co_await engine_.status(source, target);
  qCInfo(lcApp, "card translation %s → %s: %s%s", qUtf8Printable(source), qUtf8Printable(target),
         qUtf8Printable(statusName(status)), foreign ? " (not the learning language)" : "");

  switch (status) {
    case TranslationStatus::Installed:
      break;
    case TranslationStatus::Supported:
      // A pair that is supported but not installed ends here only for a foreign text, with a hint
      // on what to install. For the learner's own languages the translation is tried all the same,
      // and a failure gives the general note.
      if (foreign) co_return TranslationResult{std::nullopt, notInstalledNote(source, engine_.package(source, target))};
      break;
    case TranslationStatus::Unsupported: {
      // Name the side this computer lacks: the target when the source is
      // translated from or into something, else the source.
      const QStringList supported = co_await engine_.supportedLanguages();
      // Base codes are compared in lower case, so a regional variant matches its language. With a
      // source "de" found in the list, the note names the target; with "de" absent, it names the
      // source.
      const QString sourceBase = LearnerLanguage::baseCode(source).toLower();
      bool sourceKnown = false;
      for (const QString& code : supported) sourceKnown = sourceKnown || LearnerLanguage::baseCode(code).toLower() == sourceBase;
      co_return TranslationResult{std::nullopt, unsupportedNote(sourceKnown ? target : source)};
    }
  }

  // Cleared by Qt if the store is destroyed while the translation is awaited; the result is then
  // returned without being cached.
  QPointer<Store> store(&store_);
  const TranslationOutcome outcome = co_await engine_.translate(text, source, target);
  if (!outcome.ok()) {
    qCCritical(lcApp, "translation failed: %s", qUtf8Printable(outcome.error));
    co_return TranslationResult{std::nullopt, failureNote()};
  }
  // Stored under the text exactly as it was passed in, together with both codes; the failure path
  // has already returned, so only a real translation gets here.
  if (store) store->setTranslation(*outcome.text, text, source, target);
  co_return TranslationResult{outcome.text, std::nullopt};
}

}  // namespace dravin
