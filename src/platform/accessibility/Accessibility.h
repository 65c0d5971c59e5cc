#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace dravin {

// An application with a window on this desktop.
struct Application {
  qint64 pid = 0;
  // The name the desktop shows for it.
  QString name;
  // Its identifier: the desktop entry id the window announces, else its
  // window class ("org.telegram.desktop", "firefox").
  QString desktopID;
  // The class of its active window (WM_CLASS), "" when unknown.
  QString windowClass;
  // Its active top-level X window, 0 when unknown.
  quint64 window = 0;
  // The instance name of that window's WM_CLASS ("xterm", "urxvt"): the
  // program's own name, where several programs share one class.
  QString instance = {};

  bool operator==(const Application&) const = default;
};

// How far around a text offset a string reaches.
enum class TextGranularity { Sentence, Paragraph, Line };

// A range of a text, in characters (Unicode code points) as the
// accessibility bus counts them; `end` is one past the last character.
struct TextRange {
  int start = 0;
  int end = 0;
  bool operator==(const TextRange&) const = default;
};

// One object of another application's accessibility tree. Every read may
// fail (the application went away, does not implement the interface, sent
// a wrong kind of value); a failure reads as nothing, never as an error.
class AccessibleElement {
 public:
  virtual ~AccessibleElement() = default;

  // The role's name on the accessibility bus: "frame", "text", "entry",
  // "document web", "terminal", "static", "link", "paragraph", ...; "" when unreadable.
  virtual QString role() const = 0;
  virtual std::optional<QString> name() const = 0;
  virtual std::shared_ptr<AccessibleElement> parent() const = 0;
  virtual int childCount() const = 0;
  virtual std::shared_ptr<AccessibleElement> child(int index) const = 0;

  // The text interface. Nothing when the element has none.
  virtual std::optional<int> characterCount() const = 0;
  // Characters [start, end); end -1 reads to the end.
  virtual std::optional<QString> text(int start, int end) const = 0;
  // The first selected range; nothing when nothing is selected.
  virtual std::optional<TextRange> selection() const = 0;
  // The sentence, paragraph or line around an offset; nothing or "" when
  // the application does not split its text that way.
  virtual std::optional<QString> textAt(int offset, TextGranularity granularity) const = 0;

  // An attribute of the document interface ("DocURL"); nothing without one.
  virtual std::optional<QString> documentAttribute(const QString& name) const = 0;
};

using Element = std::shared_ptr<AccessibleElement>;

// What other applications show of themselves: the active window's
// application (X11), and its accessibility tree (AT-SPI).
//
// Reading another application means waiting for it, and an application
// that hangs makes a reader wait until a time-out: that work runs where
// waiting holds nothing up (`runOnBus`). Every call of this interface and
// of its elements may be made from any thread; one made elsewhere than
// there waits until it has run there. The interface's own thread only ever
// calls `isBusEnabled`, `start` and `runOnBus`, which never wait for another
// application. No call reaches our own process: its tree is served by its
// GUI thread, which may be the one waiting.
class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // Runs `work` where calls into other applications may wait: a thread of
  // its own for AT-SPI (in order, one at a time), at once for a fake.
  virtual void runOnBus(std::function<void()> work) = 0;

  // Whether the desktop's accessibility bus is switched on, the learner's
  // permission for reading other applications. Only the first call may
  // wait long (it may start the bus's launcher); later ones that get no
  // quick answer keep the last one.
  virtual bool isBusEnabled() = 0;

  // Starts listening to the accessibility bus for focus and activations, so
  // that where the focus went from now on is known without searching the
  // tree. The capture road calls it when it starts; false (and nothing
  // started) while the bus is switched off.
  virtual bool start() = 0;

  // The application of the active window; nothing when no window is active.
  virtual std::optional<Application> frontmost() = 0;
  // The applications present on the accessibility bus.
  virtual QList<Application> running() = 0;

  // The element with the keyboard focus in the application; nothing when
  // it shows no accessibility tree.
  virtual Element focusedElement(const Application& app) = 0;
  // The application's active window in its tree.
  virtual Element focusedWindow(const Application& app) = 0;
  // Its top-level windows in its tree.
  virtual QList<Element> windows(const Application& app) = 0;
  // The title of its active window as the window system has it, for
  // applications that show no tree.
  virtual std::optional<QString> windowTitle(const Application& app) = 0;

  // Whether the application's process holds a pseudo-terminal's master
  // side, as a terminal emulator does.
  virtual bool holdsPseudoTerminal(const Application& app) = 0;

  // Asks the application to build its whole tree: browsers build theirs only
  // when something reads it. True when the application answered.
  virtual bool enable(const Application& app) = 0;
  // Asks the application's window whose title contains `title` to close.
  virtual bool closeWindow(const Application& app, const QString& title) = 0;
  // Calls `handler` where bus work runs (see runOnBus) whenever a window of
  // another application becomes active.
  virtual void watchActivations(std::function<void(const Application&)> handler) = 0;
};

}  // namespace dravin
