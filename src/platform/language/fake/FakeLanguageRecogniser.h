#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>
#include <vector>

#include "platform/language/LanguageRecogniser.h"

namespace dravin {

// A recogniser that gives the answers it was told, per text, and records
// what it was asked (tests).
class FakeLanguageRecogniser : public LanguageRecogniser {
 public:
  struct ConstrainedCall {
    QString text;
    std::vector<Hint> allowed;
  };

  void answerOpen(const QString& text, Hypothesis answer) { open_.insert(text, answer); }
  void answerConstrained(const QString& text, Hypothesis answer) { constrained_.insert(text, answer); }
  // The share of the text's words a language's dictionary accepts (none
  // unless told).
  void accept(const QString& text, const QString& language, double share) {
    accepted_.insert(text + QLatin1Char('\t') + language, share);
  }
  // The text does not fit the language (every text fits every language
  // unless told).
  void ruleOut(const QString& text, const QString& language) { ruledOut_.insert(text + QLatin1Char('\t') + language); }
  // The two languages count as confused with each other.
  void confuse(const QString& a, const QString& b) {
    confused_.insert(a + QLatin1Char('\t') + b);
    confused_.insert(b + QLatin1Char('\t') + a);
  }

  std::optional<Hypothesis> dominantLanguage(const QString& text) const override {
    std::lock_guard lock(mutex_);
    openCalls_.push_back(text);
    const auto it = open_.constFind(text);
    if (it == open_.constEnd()) return std::nullopt;
    return it.value();
  }

  std::optional<Hypothesis> dominantLanguage(const QString& text, const std::vector<Hint>& allowed) const override {
    std::lock_guard lock(mutex_);
    constrainedCalls_.push_back({text, allowed});
    const auto it = constrained_.constFind(text);
    if (it == constrained_.constEnd()) return std::nullopt;
    return it.value();
  }

  bool holdsWords(const QString& text, const QString& language, double share) const override {
    const auto it = accepted_.constFind(text + QLatin1Char('\t') + language);
    return it != accepted_.constEnd() && it.value() >= share;
  }
  bool fits(const QString& text, const QString& language) const override {
    return !ruledOut_.contains(text + QLatin1Char('\t') + language);
  }
  bool confuses(const QString& language, const QString& other) const override {
    return confused_.contains(language + QLatin1Char('\t') + other);
  }

  std::vector<QString> openCalls() const {
    std::lock_guard lock(mutex_);
    return openCalls_;
  }
  std::vector<ConstrainedCall> constrainedCalls() const {
    std::lock_guard lock(mutex_);
    return constrainedCalls_;
  }

 private:
  QHash<QString, Hypothesis> open_;
  QHash<QString, Hypothesis> constrained_;
  QHash<QString, double> accepted_;
  QSet<QString> ruledOut_;
  QSet<QString> confused_;
  mutable std::mutex mutex_;
  mutable std::vector<QString> openCalls_;
  mutable std::vector<ConstrainedCall> constrainedCalls_;
};

}  // namespace dravin
