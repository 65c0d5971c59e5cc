#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <memory>
#include <optional>

class QSocketNotifier;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace dravin {

// The Wayland compositor's data-control protocol on a connection of our
// own: it shows a client without a window every change of the selections
// (each copy anywhere is a new offer) and reads and sets their contents.
// KDE Plasma and wlroots compositors offer it; GNOME does not. Read on the
// GUI thread through a socket notifier.
class DataControl : public QObject {
  Q_OBJECT

 public:
  enum class Selection { Clipboard, Primary };
  using Formats = QList<QPair<QString, QByteArray>>;

  DataControl();
  ~DataControl() override;

  // Connects on first call; false when there is no Wayland display or its
  // compositor offers no data-control.
  bool open();

  // The formats (MIME types) of a selection; empty when it is empty.
  QStringList formats(Selection selection) const;
  // The bytes of one format, read from the client that holds the selection.
  std::optional<QByteArray> receive(Selection selection, const QString& format);
  // Makes us the owner of the clipboard with these formats; empty clears it.
  void setClipboard(const Formats& formats);

  // How often another client set the clipboard since we connected, and when
  // it last did (on `now()`'s clock).
  quint64 clipboardChanges() const { return changes_; }
  std::optional<quint32> lastClipboardChange() const { return lastChange_; }

  // Milliseconds of the monotonic clock the changes are timed by; wraps.
  static quint32 now();

  // Internal: called by the protocol's listeners.
  void offered(zwlr_data_control_offer_v1* offer);
  void formatOffered(zwlr_data_control_offer_v1* offer, const char* format);
  void selected(Selection selection, zwlr_data_control_offer_v1* offer);
  void global(wl_registry* registry, quint32 name, const char* interface, quint32 version);
  void sourceCancelled(zwlr_data_control_source_v1* source);
  void send(zwlr_data_control_source_v1* source, const char* format, int fd);

 signals:
  // Another client set the clipboard: a copy was made.
  void clipboardSet(const QStringList& formats, quint32 time);

 private:
  void readEvents();
  void flush();
  void close();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_data_control_manager_v1* manager_ = nullptr;
  zwlr_data_control_device_v1* device_ = nullptr;
  QHash<zwlr_data_control_offer_v1*, QStringList> offers_;  // formats of each live offer
  zwlr_data_control_offer_v1* clipboard_ = nullptr;
  zwlr_data_control_offer_v1* primary_ = nullptr;
  // Our own clipboard while we hold it, answered from memory.
  zwlr_data_control_source_v1* source_ = nullptr;
  Formats owned_;
  bool ownSelectionPending_ = false;
  bool ownsClipboard_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool tried_ = false;
  quint64 changes_ = 0;
  std::optional<quint32> lastChange_;
};

}  // namespace dravin
