#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace dravin {

// The two selections of the desktop: CLIPBOARD (what Ctrl+C copies) and
// PRIMARY (whatever text was last selected, on X11).
enum class ClipboardMode { Clipboard, Primary };

// Every format the clipboard held, each with its bytes, to put back later.
struct ClipboardSnapshot {
  QList<QPair<QString, QByteArray>> formats;
  bool isEmpty() const { return formats.isEmpty(); }
  bool operator==(const ClipboardSnapshot&) const = default;
};

// The desktop's clipboard, and the synthesised Ctrl+C that fills it from the
// application in front.
class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Starts following CLIPBOARD's owner changes: only a copy made after this
  // is counted. The capture road calls it when it starts, so that the first
  // capture already sees the learner's copy.
  virtual void start() = 0;

  // The plain text of a selection; nothing when it holds none.
  virtual std::optional<QString> text(ClipboardMode mode) = 0;
  // The bytes of one format (a MIME type or an X target name).
  virtual std::optional<QByteArray> data(ClipboardMode mode, const QString& format) = 0;

  // CLIPBOARD's formats with their bytes; formats without bytes are left out.
  virtual ClipboardSnapshot snapshot() = 0;
  // Empties CLIPBOARD and, unless the snapshot is empty, puts its formats back.
  virtual void restore(const ClipboardSnapshot& snapshot) = 0;

  // How often CLIPBOARD was set since this process started watching; every
  // copy counts, also one that copied the same text again.
  virtual quint64 changeCount() = 0;
  // Whether CLIPBOARD was set at or after a time of the display server's
  // clock (a key press's time): the copy that press made is counted.
  virtual bool changedSince(quint32 serverTime) = 0;
  // Whether PRIMARY belongs to the client that made `window`, so that it is
  // that application's own current selection and no other's old one.
  virtual bool primaryBelongsTo(quint64 window) = 0;

  // Sends Ctrl+C to the focused window, first releasing the modifiers still
  // held (a custom shortcut's Super or Alt would turn the copy into another
  // command). False when no key can be synthesised here.
  virtual bool sendCopy() = 0;
};

}  // namespace dravin
