#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "core/notebook/Saved.h"
#include "core/notebook/StoredReading.h"

class QWidget;

namespace dravin {

// One open reading in a reader window, as the shell drives it: its view,
// whether its text is on screen, and the close work of its current section.
// `ReaderReading` is the reader's; tests stand in their own.
class OpenReading : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual store::Ref<StoredReading> reading() const = 0;
  // True starts the dwell clock; false adds the time since to the section.
  virtual void setVisible(bool visible) = 0;
  // Closes the current section's measurement; the shell saves afterwards.
  virtual void endSection() = 0;
  // The window's content, made once, owned by `parent`.
  virtual QWidget* makeView(QWidget* parent) = 0;

  // Set by the shell: closes this reading's window; opens another reading
  // (the next part of a long source) in its own window.
  std::function<void()> closeWindow = [] {};
  std::function<void(const store::Ref<StoredReading>&)> openReading = [](const store::Ref<StoredReading>&) {};
};

// Makes the model of a reading being opened; `openLibrary` brings the main
// window forward at an item (the card inside the reader uses it).
using ReaderFactory = std::function<std::unique_ptr<OpenReading>(
    const store::Ref<StoredReading>& reading, std::function<void(const std::optional<Saved>&)> openLibrary)>;

}  // namespace dravin
