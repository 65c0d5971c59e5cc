#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace dravin {

class Account;
class Analytics;
class Defaults;

// The first choice of languages. When it is shown it first takes the
// languages the learner's account already holds; only when the account has
// no learning language (or cannot be asked) is the choice offered. Continue
// stores the meaning language, then the learning language, and asks for a
// sync; the main window moves on once a learning language is stored.
class FirstLanguageModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool checked READ checked NOTIFY checkedChanged)

 public:
  FirstLanguageModel(Account& account, Defaults& defaults, Analytics& analytics, QObject* parent = nullptr);

  // The choice is shown (the account was asked and holds no learning
  // language, or the developer switch skips asking).
  bool checked() const { return checked_; }
  const QString& learning() const { return learning_; }
  const QString& meaning() const { return meaning_; }
  void setLearning(QString code) { learning_ = std::move(code); }
  void setMeaning(QString code) { meaning_ = std::move(code); }

  // The page appeared: asks the account once, and reports the step while
  // the choice is shown.
  void shown();
  // Continue.
  void choose();

 signals:
  void checkedChanged(bool checked);

 private:
  QCoro::Task<void> adopt();
  void reportStep();

  Account& account_;
  Defaults& defaults_;
  Analytics& analytics_;
  bool checked_;
  bool asking_ = false;
  QString learning_;
  QString meaning_;
};

}  // namespace dravin
