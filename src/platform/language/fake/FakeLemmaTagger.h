#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>

#include "platform/language/LemmaTagger.h"

namespace dravin {

// A tagger with the languages and lemmas it was told, counting how often it
// is asked whether it offers a language (tests).
class FakeLemmaTagger : public LemmaTagger {
 public:
  explicit FakeLemmaTagger(QSet<QString> languages = {}) : languages_(std::move(languages)) {}

  void addLemma(const QString& language, const QString& word, const QString& lemma) {
    lemmas_.insert(language + QLatin1Char('\t') + word, lemma);
  }

  bool offersLemmas(const QString& language) const override {
    ++offerQuestions_;
    return languages_.contains(language);
  }

  std::optional<QString> lemma(const QString& word, const QString& language) const override {
    const auto it = lemmas_.constFind(language + QLatin1Char('\t') + word);
    if (it == lemmas_.constEnd()) return std::nullopt;
    return it.value();
  }

  int offerQuestions() const { return offerQuestions_.load(); }

 private:
  QSet<QString> languages_;
  QHash<QString, QString> lemmas_;
  mutable std::atomic<int> offerQuestions_{0};
};

}  // namespace dravin
