#pragma once

#include <QHash>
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
  mutable std::mutex mutex_;
  mutable std::vector<QString> openCalls_;
  mutable std::vector<ConstrainedCall> constrainedCalls_;
};

}  // namespace dravin
