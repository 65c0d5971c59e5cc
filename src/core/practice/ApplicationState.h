#pragma once

#include <QObject>

namespace dravin {

// Whether the application is the one in front, and when that changes.
// Practice time counts only while it is.
class ApplicationState : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual bool isActive() const = 0;

 signals:
  void becameActive();
  void resignedActive();
};

// The application state as the windowing system reports it.
class GuiApplicationState : public ApplicationState {
  Q_OBJECT

 public:
  explicit GuiApplicationState(QObject* parent = nullptr);
  bool isActive() const override;
};

// A state that tests set.
class ManualApplicationState : public ApplicationState {
  Q_OBJECT

 public:
  using ApplicationState::ApplicationState;
  bool isActive() const override { return active_; }
  void setActive(bool active);

 private:
  bool active_ = true;
};

}  // namespace dravin
