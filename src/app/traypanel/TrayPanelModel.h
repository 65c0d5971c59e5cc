#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

#include "app/traypanel/PanelRoutes.h"
#include "core/activity/DayActivity.h"
#include "core/capture/KeyTriggerState.h"
#include "core/notebookstore/Store.h"
#include "core/time/Calendar.h"
#include "platform/clipboard/Clipboard.h"

namespace dravin {

// The tray panel's state: what is missing before capturing can start, the
// lookup field's text, the reading to continue, whether a link is copied,
// today's lookups and the week's counts. The notebook's figures are read
// again once after a burst of saves that touch them, and each time the
// panel is shown (a new day may have begun); never per paint.
//
// Every action that leads elsewhere first tells the window to close
// (`closeRequested`) and then hands the work to the routes.
class TrayPanelModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool needsSignIn READ needsSignIn WRITE setNeedsSignIn NOTIFY needsSignInChanged)
  Q_PROPERTY(bool accessibilityEnabled READ accessibilityEnabled NOTIFY accessibilityEnabledChanged)
  Q_PROPERTY(QString typed READ typed WRITE setTyped NOTIFY typedChanged)
  Q_PROPERTY(bool hasCopiedLink READ hasCopiedLink NOTIFY hasCopiedLinkChanged)
  Q_PROPERTY(QString shortcutDisplay READ shortcutDisplay NOTIFY shortcutDisplayChanged)

 public:
  using Now = std::function<QDateTime()>;

  TrayPanelModel(Store& store, KeyTriggerState& trigger, Clipboard& clipboard, PanelRoutes& routes, Now now,
                 Calendar calendar, QObject* parent = nullptr);

  // The start rows: "Sign in to start" while sign-in is needed (and then no
  // lookup field), else "Allow Accessibility to start" while the accessibility bus is off.
  bool needsSignIn() const { return needsSignIn_; }
  void setNeedsSignIn(bool needed);
  bool accessibilityEnabled() const;
  bool showsLookupField() const { return !needsSignIn_; }

  QString typed() const { return typed_; }
  void setTyped(const QString& typed);
  bool hasCopiedLink() const { return hasCopiedLink_; }
  QString shortcutDisplay() const;

  // The figures as last read.
  const DayActivity& activity() const { return activity_; }
  QString weekLine() const;
  // The reading of the continue row; none hides the row.
  store::Ref<StoredReading> continueReading() const { return continueReading_; }

  // Reads the notebook's figures now.
  void refresh();
  // The panel is about to show: the figures and the copied link are read again.
  void shown();
  // Looks at the clipboard's text for a link.
  void checkClipboard();

  // The lookup field's Return: blank text does nothing and keeps the field.
  void submitTyped();
  void openStartRow();  // both start rows
  void openContinueRow();
  // Reads the link on the clipboard; without one hides the row and stays open.
  void openCopiedLink();
  void openLookup(const store::Ref<Lookup>& lookup);
  void openMainWindow();  // the footer's "Open Dravin"
  // The gear menu's items leave the window open.
  void openSettings() { routes_.openSettings(); }
  void checkForUpdates() { routes_.checkForUpdates(); }
  void quit() { routes_.quit(); }

 signals:
  void needsSignInChanged(bool needed);
  void accessibilityEnabledChanged(bool accessibilityEnabled);
  void typedChanged(const QString& typed);
  void hasCopiedLinkChanged(bool has);
  void shortcutDisplayChanged();
  // The figures or the continue row were read again.
  void activityChanged();
  // The window should close before the work is handed on.
  void closeRequested();

 private:
  void setHasCopiedLink(bool has);

  Store& store_;
  KeyTriggerState& trigger_;
  Clipboard& clipboard_;
  PanelRoutes& routes_;
  Now now_;
  Calendar calendar_;
  bool needsSignIn_ = false;
  QString typed_;
  bool hasCopiedLink_ = false;
  DayActivity activity_;
  store::Ref<StoredReading> continueReading_;
  QTimer pending_;  // coalesces a burst of saves into one read
};

}  // namespace dravin
