#pragma once

#include <QObject>
#include <QString>

#include <optional>

#include "core/language/CaptureLanguage.h"

namespace dravin {

class Analytics;
class Defaults;

// The settings' two language rows. Choosing another learning language
// stores it, reports "learning_language_changed" and opens the "Now
// learning" alert; choosing a meaning language only stores it. Both work
// with or without an account.
class LanguageSettingsModel : public QObject {
  Q_OBJECT

 public:
  LanguageSettingsModel(Defaults& defaults, Analytics& analytics, QObject* parent = nullptr);

  // The stored codes, or what is used while none is stored.
  QString learning() const;
  QString meaning() const;
  void chooseLearning(const QString& code);
  void chooseMeaning(const QString& code);

  // The language just switched to, while its alert is up.
  const std::optional<CaptureLanguage>& switchedTo() const { return switchedTo_; }
  QString alertTitle() const;
  QString alertMessage() const;
  void dismissAlert();

 signals:
  void switchedToChanged();
  // A stored language changed (here or elsewhere, as after the account's were taken).
  void languagesChanged();

 private:
  Defaults& defaults_;
  Analytics& analytics_;
  std::optional<CaptureLanguage> switchedTo_;
};

}  // namespace dravin
