#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace dravin {

class Account;
class Analytics;

// The one "Sign in with Apple" control, on the sign-in wall and in the
// settings: it signs in through the browser, and on success sends
// "sign_in_completed" with its placement and asks for a sync. A cancelled
// sign-in says nothing; any other failure shows one line, which stays until
// a sign-in succeeds.
class SignInButtonModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool working READ working NOTIFY workingChanged)
  Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)

 public:
  static constexpr const char* kWall = "mac_gate";
  static constexpr const char* kSettings = "mac_settings";

  SignInButtonModel(Account& account, Analytics& analytics, QString placement, QObject* parent = nullptr);

  const QString& placement() const { return placement_; }
  bool working() const { return working_; }
  // The failure line; empty while there is none.
  const QString& failure() const { return failure_; }
  QString label() const;

  // Starts a sign-in (nothing while one runs).
  void signIn();
  // Gives up waiting for the browser.
  void cancel();

 signals:
  void workingChanged(bool working);
  void failureChanged(const QString& failure);

 private:
  QCoro::Task<void> run();
  void setWorking(bool working);

  Account& account_;
  Analytics& analytics_;
  QString placement_;
  bool working_ = false;
  QString failure_;
};

}  // namespace dravin
