/*
 * Turns key presses from anywhere in the application into the actions of one card. A filter on the
 * application object sees an event before its target does; keyOf reduces it to one of the card's
 * keys, and the action bound to that key runs. Events that fit no bound key, or that go to another
 * window, pass on untouched, so several cards can listen at once.
 */
#include "app/review/CardKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace dravin {

CardKeys::CardKeys(QWidget* card) : QObject(card), card_(card) { qApp->installEventFilter(this); }

CardKeys::~CardKeys() {
  // qApp is null once the application object is gone.
  if (qApp) qApp->removeEventFilter(this);
}

void CardKeys::bind(Key key, Action action) { actions_[key] = std::move(action); }

std::optional<CardKeys::Key> CardKeys::digit(int number) {
  switch (number) {
    case 1: return Key::One;
    case 2: return Key::Two;
    case 3: return Key::Three;
    case 4: return Key::Four;
    default: return std::nullopt;
  }
}

// A read-only text edit does not count, so plain keys still reach the card while it has the focus.
bool CardKeys::isTextField(const QWidget* widget) {
  if (widget == nullptr) return false;
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) return !edit->isReadOnly();
  if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return !edit->isReadOnly();
  return false;
}

std::optional<CardKeys::Key> CardKeys::keyOf(const QKeyEvent& event, bool typing) {
  // Digits on the number pad arrive with KeypadModifier; dropping it lets them match the plain
  // digits.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  // Tested before the typing check, so Ctrl+Return still acts inside a text field.
  if (enter && modifiers == Qt::ControlModifier) return Key::CtrlReturn;
  if (typing || modifiers != Qt::NoModifier) return std::nullopt;
  if (enter) return Key::Return;
  switch (event.key()) {
    case Qt::Key_1: return Key::One;
    case Qt::Key_2: return Key::Two;
    case Qt::Key_3: return Key::Three;
    case Qt::Key_4: return Key::Four;
    case Qt::Key_Space: return Key::Space;
    case Qt::Key_Tab: return Key::Tab;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Escape: return Key::Escape;
    default: return std::nullopt;
  }
}

bool CardKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  // Only keys sent to a widget of the card's window, while the card shows.
  if (target == nullptr || card_ == nullptr || !card_->isVisible() || target->window() != card_->window()) return false;
  const auto key = keyOf(*static_cast<QKeyEvent*>(event), isTextField(QApplication::focusWidget()));
  if (!key) return false;
  const auto found = actions_.find(*key);
  if (found == actions_.end()) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claim the key before any shortcut of the window does; the press follows.
    event->accept();
    return true;
  }
  // False lets the press go on to the focused control.
  return found->second();
}

}  // namespace dravin
