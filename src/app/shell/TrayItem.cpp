/*
 * Builds the tray icon's menu and turns its actions and the icon's activations into this class's
 * signals, leaving the response to whoever connects.
 */
#include "app/shell/TrayItem.h"

#include <QMenu>

namespace dravin {

TrayItem::TrayItem(QObject* parent) : QObject(parent), menu_(new QMenu) {
  icon_.setToolTip(QStringLiteral("Dravin"));
  menu_->addAction(QStringLiteral("Open Dravin"), this, &TrayItem::openRequested);
  menu_->addAction(QStringLiteral("New Reading…"), this, &TrayItem::newReadingRequested);
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("Check for Updates…"), this, &TrayItem::updatesRequested);
  menu_->addAction(QStringLiteral("Settings…"), this, &TrayItem::settingsRequested);
  menu_->addSeparator();
  menu_->addAction(QStringLiteral("Quit Dravin"), this, &TrayItem::quitRequested);
  icon_.setContextMenu(menu_);
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Other reasons, such as Context for the menu, emit nothing, so opening the menu does not also
    // count as a click.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) emit clicked();
  });
}

TrayItem::~TrayItem() {
  // The icon lets go of the menu before the menu is deleted, since icon_ is a member and outlives
  // this body.
  icon_.setContextMenu(nullptr);
  delete menu_;  // a menu with no parent: the tray icon does not own it
}

void TrayItem::setIcon(const QIcon& icon) { icon_.setIcon(icon); }
void TrayItem::show() { icon_.show(); }

}  // namespace dravin
