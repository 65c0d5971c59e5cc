/*
 * Holds what the tray panel shows and carries out what its rows ask for. Store changes that matter
 * to the panel are gathered by a zero-interval timer into one refresh, which replaces the figures
 * and the continue reading together and then announces both with activityChanged. Accessibility
 * and shortcut are read through to the trigger, with its change signals forwarded. Actions that
 * leave the panel emit closeRequested before the route that opens something.
 */
#include "app/traypanel/TrayPanelModel.h"

#include <QStringList>

#include "core/capture/Shortcut.h"
#include "core/text/TextKey.h"

namespace dravin {

namespace {

// The record types the panel's figures and continue row are read from.
bool touchesPanel(const QStringList& types) {
  // These names are compared with the ones Store::changed carries; a type left out would not
  // update an open panel.
  static const QStringList read{QStringLiteral("Lookup"), QStringLiteral("Word"), QStringLiteral("Capture"),
                                QStringLiteral("SavedSentence"), QStringLiteral("StoredReading")};
  for (const QString& type : types) {
    if (read.contains(type)) return true;
  }
  return false;
}

}  // namespace

TrayPanelModel::TrayPanelModel(Store& store, KeyTriggerState& trigger, Clipboard& clipboard, PanelRoutes& routes,
                               Now now, Calendar calendar, QObject* parent)
    : QObject(parent),
      store_(store),
      trigger_(trigger),
      clipboard_(clipboard),
      routes_(routes),
      now_(std::move(now)),
      calendar_(std::move(calendar)) {
  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &TrayPanelModel::refresh);
  connect(&store_, &Store::changed, this, [this](const QStringList& types) {
    // Starting a timer that is already running only restarts it, so three saves in a row still end
    // in one refresh.
    if (touchesPanel(types)) pending_.start();
  });
  connect(&trigger_, &KeyTriggerState::accessibilityEnabledChanged, this, &TrayPanelModel::accessibilityEnabledChanged);
  connect(&trigger_, &KeyTriggerState::shortcutChanged, this, &TrayPanelModel::shortcutDisplayChanged);
  refresh();
}

void TrayPanelModel::setNeedsSignIn(bool needed) {
  if (needsSignIn_ == needed) return;
  needsSignIn_ = needed;
  emit needsSignInChanged(needed);
}

bool TrayPanelModel::accessibilityEnabled() const { return trigger_.accessibilityEnabled(); }

void TrayPanelModel::setTyped(const QString& typed) {
  // The view writes the field's text here and also listens to typedChanged, so an unchanged text
  // has to stop at this point.
  if (typed_ == typed) return;
  typed_ = typed;
  emit typedChanged(typed);
}

QString TrayPanelModel::shortcutDisplay() const { return trigger_.shortcut().display; }

QString TrayPanelModel::weekLine() const { return dravin::weekLine(activity_.weekLookedUp, activity_.weekSaved); }

void TrayPanelModel::refresh() {
  // Cancels a queued read, which would only repeat the one made here.
  pending_.stop();
  store::Context& context = store_.context();
  activity_ = DayActivity::read(context, now_(), calendar_);
  continueReading_ = readingToContinue(context);
  emit activityChanged();
}

void TrayPanelModel::shown() {
  refresh();
  checkClipboard();
}

void TrayPanelModel::checkClipboard() {
  const std::optional<QString> text = clipboard_.text(ClipboardMode::Clipboard);
  setHasCopiedLink(text && copiedLink(*text).has_value());
}

void TrayPanelModel::setHasCopiedLink(bool has) {
  if (hasCopiedLink_ == has) return;
  hasCopiedLink_ = has;
  emit hasCopiedLinkChanged(has);
}

void TrayPanelModel::submitTyped() {
  const QString text = typed_.trimmed();
  if (text.isEmpty()) return;
  // Emptied before closing, so the panel is blank when it is next opened; the trimmed text lives
  // on in the local.
  setTyped(QString());
  emit closeRequested();
  routes_.lookUp(text);
}

void TrayPanelModel::openStartRow() { openMainWindow(); }

void TrayPanelModel::openContinueRow() {
  if (!continueReading_ || continueReading_->isDeleted()) return;
  // Held locally because a slot of closeRequested could run refresh and replace the member.
  const store::Ref<StoredReading> reading = continueReading_;
  emit closeRequested();
  routes_.openReader(reading);
}

void TrayPanelModel::openCopiedLink() {
  const std::optional<QString> text = clipboard_.text(ClipboardMode::Clipboard);
  if (const std::optional<QUrl> link = text ? copiedLink(*text) : std::nullopt) {
    emit closeRequested();
    routes_.readLink(*link);
    return;
  }
  // The link seen earlier is gone, so the row is withdrawn and the panel stays open.
  setHasCopiedLink(false);
}

void TrayPanelModel::openLookup(const store::Ref<Lookup>& lookup) {
  if (!lookup || lookup->isDeleted()) return;
  // activity_ decides whether the lookup counts as saved, as of the last refresh, and that picks
  // its place.
  routes_.select(lookupPlace(*lookup, activity_.isSaved(*lookup)));
  emit closeRequested();
  routes_.openMainWindow();
}

void TrayPanelModel::openMainWindow() {
  emit closeRequested();
  routes_.openMainWindow();
}

}  // namespace dravin
