#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QKeyEvent;

namespace dravin {

// The keys of the practice cards, handled in one place: the digits 1 to 4,
// Space, Tab, Backspace, Return, Escape and Ctrl+Return. A card binds the
// keys it offers; a key reaches the card's action while the card is on
// screen in the active window, before the focused control sees it, so that
// Tab plays a line instead of moving the focus. While a text field has the
// focus the plain keys belong to the typing and only Ctrl+Return acts.
class CardKeys : public QObject {
  Q_OBJECT

 public:
  enum class Key { One, Two, Three, Four, Space, Tab, Backspace, Return, Escape, CtrlReturn };
  // An action reports whether it took the key (a disabled button does not,
  // and the key goes on to the focused control).
  using Action = std::function<bool()>;

  // Listens for `card` (which owns it) while `card` lives.
  explicit CardKeys(QWidget* card);
  ~CardKeys() override;

  void bind(Key key, Action action);
  // A digit key 1 to 4 from its number.
  static std::optional<Key> digit(int number);

  // The key an event stands for, given whether a text field has the focus;
  // none for a key of no card or a plain key while typing.
  static std::optional<Key> keyOf(const QKeyEvent& event, bool typing);
  // Whether `widget` takes typed text (line edits, text edits).
  static bool isTextField(const QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> card_;
  std::map<Key, Action> actions_;
};

}  // namespace dravin
