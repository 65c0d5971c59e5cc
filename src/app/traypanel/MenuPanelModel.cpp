/*
 * Backs the menu panel: it reads the notebook's figures from the store, keeps the typed text and
 * turns clicks into calls on the routes. A store change that names one of the listed record types
 * starts a zero-interval timer whose timeout runs refresh, so several changes in one turn of the
 * event loop cost one read. The constructor reads once, and shown reads again before it looks at
 * the clipboard. Trust and shortcut are not kept here but asked from the trigger, whose signals
 * are passed on.
 */
#include "app/traypanel/MenuPanelModel.h"

#include <QStringList>

#include "core/capture/Shortcut.h"
#include "core/text/TextKey.h"

namespace dravin {

namespace {

// The record types the panel's figures and continue row are read from.
bool touchesPanel(const QStringList& types) {
  // A record type that feeds the figures but is not listed here would leave them stale until the
  // panel is next shown.
  static const QStringList read{QStringLiteral("Lookup"), QStringLiteral("Word"), QStringLiteral("Capture"),
                                QStringLiteral("SavedSentence"), QStringLiteral("StoredReading")};
  for (const QString& type : types) {
    if (read.contains(type)) return true;
  }
  return false;
}

}  // namespace

MenuPanelModel::MenuPanelModel(Store& store, KeyTriggerState& trigger, Clipboard& clipboard, PanelRoutes& routes,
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
  connect(&pending_, &QTimer::timeout, this, &MenuPanelModel::refresh);
  connect(&store_, &Store::changed, this, [this](const QStringList& types) {
    if (touchesPanel(types)) pending_.start();
  });
  connect(&trigger_, &KeyTriggerState::trustedChanged, this, &MenuPanelModel::trustedChanged);
  connect(&trigger_, &KeyTriggerState::shortcutChanged, this, &MenuPanelModel::shortcutDisplayChanged);
  refresh();
}

void MenuPanelModel::setNeedsSignIn(bool needed) {
  if (needsSignIn_ == needed) return;
  needsSignIn_ = needed;
  emit needsSignInChanged(needed);
}

bool MenuPanelModel::trusted() const { return trigger_.trusted(); }

void MenuPanelModel::setTyped(const QString& typed) {
  if (typed_ == typed) return;
  typed_ = typed;
  emit typedChanged(typed);
}

QString MenuPanelModel::shortcutDisplay() const { return trigger_.shortcut().display; }

QString MenuPanelModel::weekLine() const { return dravin::weekLine(activity_.weekLookedUp, activity_.weekSaved); }

void MenuPanelModel::refresh() {
  // A direct call, such as the one from shown, also covers a read still waiting on the timer, so
  // that one is dropped.
  pending_.stop();
  store::Context& context = store_.context();
  activity_ = DayActivity::read(context, now_(), calendar_);
  continueReading_ = readingToContinue(context);
  emit activityChanged();
}

void MenuPanelModel::shown() {
  refresh();
  checkClipboard();
}

void MenuPanelModel::checkClipboard() {
  const std::optional<QString> text = clipboard_.text(ClipboardMode::Clipboard);
  setHasCopiedLink(text && copiedLink(*text).has_value());
}

void MenuPanelModel::setHasCopiedLink(bool has) {
  if (hasCopiedLink_ == has) return;
  hasCopiedLink_ = has;
  emit hasCopiedLinkChanged(has);
}

void MenuPanelModel::submitTyped() {
  // Taken before setTyped empties the field: "  cat " looks up "cat", while blanks alone return
  // with the field untouched.
  const QString text = typed_.trimmed();
  if (text.isEmpty()) return;
  setTyped(QString());
  emit closeRequested();
  routes_.lookUp(text);
}

void MenuPanelModel::openStartRow() { openMainWindow(); }

void MenuPanelModel::openContinueRow() {
  if (!continueReading_ || continueReading_->isDeleted()) return;
  // A copy of the reference, so a refresh set off by a closeRequested slot cannot swap the reading
  // handed to the router.
  const store::Ref<StoredReading> reading = continueReading_;
  emit closeRequested();
  routes_.openReader(reading);
}

void MenuPanelModel::openCopiedLink() {
  // Read again because the clipboard may have changed since the row was shown.
  const std::optional<QString> text = clipboard_.text(ClipboardMode::Clipboard);
  if (const std::optional<QUrl> link = text ? copiedLink(*text) : std::nullopt) {
    emit closeRequested();
    routes_.readLink(*link);
    return;
  }
  setHasCopiedLink(false);
}

void MenuPanelModel::openLookup(const store::Ref<Lookup>& lookup) {
  if (!lookup || lookup->isDeleted()) return;
  // The place is chosen before the window comes forward, so it opens on this lookup.
  routes_.select(lookupPlace(*lookup, activity_.isSaved(*lookup)));
  emit closeRequested();
  routes_.openMainWindow();
}

void MenuPanelModel::openMainWindow() {
  emit closeRequested();
  routes_.openMainWindow();
}

}  // namespace dravin
