#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/translation/TranslationEngine.h"

namespace dravin {

// An engine for tests: statuses, packages and translations set by the test;
// every call is counted. A pair without a status is unsupported; a text
// without a translation fails with `failure`.
class FakeTranslationEngine : public TranslationEngine {
 public:
  using Pair = QPair<QString, QString>;

  QHash<Pair, TranslationStatus> statuses;
  QHash<Pair, QString> packages;
  QStringList supported;
  QHash<QString, QString> translations;  // text -> translated text
  QString failure = QStringLiteral("the engine failed");

  int statusCalls = 0;
  int supportedCalls = 0;
  int translateCalls = 0;
  Pair lastTranslated;

  QCoro::Task<TranslationStatus> status(QString source, QString target) override {
    ++statusCalls;
    co_return statuses.value(Pair(source, target), TranslationStatus::Unsupported);
  }
  QCoro::Task<QStringList> supportedLanguages() override {
    ++supportedCalls;
    co_return supported;
  }
  std::optional<QString> package(const QString& source, const QString& target) const override {
    const auto it = packages.find(Pair(source, target));
    if (it == packages.end()) return std::nullopt;
    return *it;
  }
  QCoro::Task<TranslationOutcome> translate(QString text, QString source, QString target) override {
    ++translateCalls;
    lastTranslated = Pair(source, target);
    const auto it = translations.find(text);
    if (it == translations.end()) co_return TranslationOutcome{std::nullopt, failure};
    co_return TranslationOutcome{*it, {}};
  }
};

}  // namespace dravin
