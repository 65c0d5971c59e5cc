/*
 * Watches, reads and sets the clipboard and the primary selection over a Wayland connection of its
 * own. After open() succeeds, readEvents() dispatches what the socket brings, and the listener
 * functions pass events to the object they were registered with. An offer is announced, gathers
 * its formats in offers_ and then becomes clipboard_ or primary_. setClipboard() keeps the bytes
 * in owned_, from which send() serves other clients and from which formats() and receive() answer
 * while ownsClipboard_ holds. This state has no locks, so calls belong on the thread that
 * dispatches the events.
 */
#include "platform/wayland/DataControl.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <wayland-client.h>

#include "data-control-client-protocol.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// A client that does not answer a read within this long has hung; the
// GUI thread gives up on it.
constexpr int kReceiveLimitMs = 1000;
// The highest version bound. The primary selection event exists from version 2 on, so with a
// compositor that offers version 1 primary_ stays null.
constexpr quint32 kManagerVersion = 2;

void onRegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  static_cast<DataControl*>(data)->global(registry, name, interface, version);
}
// libwayland aborts on a null entry in a listener table, so an event we ignore still needs a
// function.
void onRegistryGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {onRegistryGlobal, onRegistryGlobalRemove};

void onOfferFormat(void* data, zwlr_data_control_offer_v1* offer, const char* format);
const zwlr_data_control_offer_v1_listener kOfferListener = {onOfferFormat};

void onDataOffer(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<DataControl*>(data)->offered(offer);
}
void onSelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<DataControl*>(data)->selected(DataControl::Selection::Clipboard, offer);
}
void onFinished(void*, zwlr_data_control_device_v1*) {}
void onPrimarySelection(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<DataControl*>(data)->selected(DataControl::Selection::Primary, offer);
}
const zwlr_data_control_device_v1_listener kDeviceListener = {onDataOffer, onSelection, onFinished,
                                                              onPrimarySelection};

void onSourceSend(void* data, zwlr_data_control_source_v1* source, const char* format, int32_t fd) {
  static_cast<DataControl*>(data)->send(source, format, fd);
}
void onSourceCancelled(void* data, zwlr_data_control_source_v1* source) {
  static_cast<DataControl*>(data)->sourceCancelled(source);
}
const zwlr_data_control_source_v1_listener kSourceListener = {onSourceSend, onSourceCancelled};

void onOfferFormat(void* data, zwlr_data_control_offer_v1* offer, const char* format) {
  static_cast<DataControl*>(data)->formatOffered(offer, format);
}

// Writes `bytes` into a reader's pipe from the GUI thread. A reader that
// closes its end early makes the write fail instead of ending this process:
// SIGPIPE is held back on this thread while writing, and one the write
// raised is taken back. A reader that stops reading for kReceiveLimitMs is
// given up on, so the GUI thread never waits on another client for long.
void writeToReader(int fd, const QByteArray& bytes) {
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was already waiting is not ours and must not be taken back at the end.
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  // With a full pipe write() now returns EAGAIN instead of blocking, which lets poll() below apply
  // the time limit.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

  bool broken = false;
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
    if (n > 0) {
      written += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The pipe is full. If it holds 65536 bytes, a text of 100000 goes out as 65536 first, and the
    // other 34464 follow once the reader has made room.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      const int ready = poll(&p, 1, kReceiveLimitMs);
      if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
    }
    broken = n < 0 && errno == EPIPE;
    break;
  }
  if (written < bytes.size()) qCWarning(lcApp, "data control: a reader of our clipboard took only part of it");

  // The signal is still blocked and pending here. Restoring the old mask without consuming it
  // would deliver it and, by default, end the process. The zero timeout keeps this from waiting.
  if (broken && !pendingBefore) {
    const timespec none{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

DataControl::DataControl() = default;

DataControl::~DataControl() { close(); }

// Milliseconds cut to 32 bits, which wrap after about 49.7 days. Unsigned subtraction stays right
// across the wrap: from 4294967290 to 10 gives 16.
quint32 DataControl::now() {
  using namespace std::chrono;
  return static_cast<quint32>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool DataControl::open() {
  // There is one attempt per object: later calls repeat its result, and after close() they return
  // false because device_ is null.
  if (tried_) return device_ != nullptr;
  tried_ = true;
  // Without these libwayland would try "wayland-0" in an X11 session.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")) return false;
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    qCWarning(lcApp, "data control: no Wayland display");
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The registry announces its globals during this round trip, so global() has run by the time it
  // returns and a pointer still null means the compositor lacks that interface.
  wl_display_roundtrip(display_);
  if (manager_ == nullptr || seat_ == nullptr) {
    qCInfo(lcApp, "data control: the compositor offers no data-control; copies cannot be seen");
    close();
    return false;
  }
  device_ = zwlr_data_control_manager_v1_get_data_device(manager_, seat_);
  zwlr_data_control_device_v1_add_listener(device_, &kDeviceListener, this);
  // The selections as they are now arrive before anything is counted.
  wl_display_roundtrip(display_);
  // selected() has counted a clipboard that was already filled as a change, so the count and time
  // are put back to the state before any copy.
  changes_ = 0;
  lastChange_.reset();
  // Created last, because the round trips above read the socket themselves.
  notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &DataControl::readEvents);
  return true;
}

// The notifier goes before its socket is closed, and the proxies go before the display they belong
// to. The null checks let this clean up an open() that stopped halfway, and make a second call do
// nothing.
void DataControl::close() {
  notifier_.reset();
  for (auto it = offers_.begin(); it != offers_.end(); ++it) zwlr_data_control_offer_v1_destroy(it.key());
  offers_.clear();
  // Both only point at offers held in offers_, which were destroyed just above.
  clipboard_ = nullptr;
  primary_ = nullptr;
  if (source_ != nullptr) zwlr_data_control_source_v1_destroy(source_);
  source_ = nullptr;
  if (device_ != nullptr) zwlr_data_control_device_v1_destroy(device_);
  device_ = nullptr;
  if (manager_ != nullptr) zwlr_data_control_manager_v1_destroy(manager_);
  manager_ = nullptr;
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  seat_ = nullptr;
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  registry_ = nullptr;
  if (display_ != nullptr) wl_display_disconnect(display_);
  display_ = nullptr;
}

void DataControl::global(wl_registry* registry, quint32 name, const char* interface, quint32 version) {
  // The first manager and the first seat announced are kept; further seats are ignored. Version 1
  // is enough for the seat, as it is only passed on to get the device.
  if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && manager_ == nullptr) {
    manager_ = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, std::min(version, kManagerVersion)));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat_ == nullptr) {
    seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}

void DataControl::offered(zwlr_data_control_offer_v1* offer) {
  // Its formats arrive right after it, before it is selected.
  offers_.insert(offer, {});
  // The format events come next in the queue and would be lost without a listener, so it is
  // attached while this event is still being handled.
  zwlr_data_control_offer_v1_add_listener(offer, &kOfferListener, this);
}

void DataControl::formatOffered(zwlr_data_control_offer_v1* offer, const char* format) {
  auto it = offers_.find(offer);
  if (it != offers_.end()) it->append(QString::fromUtf8(format));
}

// Makes `offer`, or null for an empty selection, the current one and frees the offer it replaces.
// After setClipboard() the next clipboard event only sets ownsClipboard_; when another program
// then copies, that flag falls, changes_ goes up by one and clipboardSet() is emitted. Changes of
// the primary selection are tracked but not counted.
void DataControl::selected(Selection selection, zwlr_data_control_offer_v1* offer) {
  zwlr_data_control_offer_v1*& current = selection == Selection::Clipboard ? clipboard_ : primary_;
  if (current != nullptr && current != offer) {
    offers_.remove(current);
    zwlr_data_control_offer_v1_destroy(current);
  }
  current = offer;
  if (selection != Selection::Clipboard) return;
  // The offer of the clipboard we set ourselves is no copy of the learner.
  if (ownSelectionPending_) {
    ownSelectionPending_ = false;
    ownsClipboard_ = true;
    return;
  }
  ownsClipboard_ = false;
  // An emptied clipboard ends our ownership but does not count as a copy.
  if (offer == nullptr) return;
  const quint32 time = now();
  ++changes_;
  lastChange_ = time;
  emit clipboardSet(offers_.value(offer), time);
}

QStringList DataControl::formats(Selection selection) const {
  zwlr_data_control_offer_v1* offer = selection == Selection::Clipboard ? clipboard_ : primary_;
  if (selection == Selection::Clipboard && ownsClipboard_) {
    QStringList out;
    for (const auto& [format, bytes] : owned_) out << format;
    return out;
  }
  return offer != nullptr ? offers_.value(offer) : QStringList();
}

std::optional<QByteArray> DataControl::receive(Selection selection, const QString& format) {
  // Our own clipboard is answered from memory. Asking through a pipe would need send() to run on
  // this thread while it sits in poll() below, so the read would only time out.
  if (selection == Selection::Clipboard && ownsClipboard_) {
    for (const auto& [f, bytes] : owned_) {
      if (f == format) return bytes;
    }
    return std::nullopt;
  }
  zwlr_data_control_offer_v1* offer = selection == Selection::Clipboard ? clipboard_ : primary_;
  if (offer == nullptr || !offers_.value(offer).contains(format)) return std::nullopt;
  int fds[2];
  // Close-on-exec keeps a program started meanwhile from inheriting the write end and holding the
  // pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  // libwayland queues a duplicate of the descriptor, so ours can be closed straight after. Were it
  // left open, read() would never see the end of the data.
  zwlr_data_control_offer_v1_receive(offer, format.toUtf8().constData(), fds[1]);
  ::close(fds[1]);
  // The request is still in our buffer; without sending it, poll() would wait for an owner that
  // was never asked.
  flush();
  QByteArray out;
  // One limit covers the whole transfer: if 400 ms are gone after the first piece, the next poll()
  // waits 600 at most.
  QDeadlineTimer deadline(kReceiveLimitMs);
  bool complete = false;
  while (!deadline.hasExpired()) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(deadline.remainingTime()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[8192];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Only the end of the stream makes the data complete. After an error or a timeout the bytes
      // read so far are dropped, while an owner that closes without writing gives an empty array,
      // not none.
      complete = n == 0;
      break;
    }
    out.append(buffer, n);
  }
  ::close(fds[0]);
  if (!complete) {
    qCWarning(lcApp, "data control: the clipboard's owner did not answer");
    return std::nullopt;
  }
  return out;
}

void DataControl::setClipboard(const Formats& formats) {
  if (!open()) return;
  if (source_ != nullptr) zwlr_data_control_source_v1_destroy(source_);
  source_ = nullptr;
  owned_ = formats;
  // Empty formats clear the clipboard. The selection event that follows still counts as ours, and
  // formats() then returns an empty list.
  if (formats.isEmpty()) {
    zwlr_data_control_device_v1_set_selection(device_, nullptr);
  } else {
    source_ = zwlr_data_control_manager_v1_create_data_source(manager_);
    zwlr_data_control_source_v1_add_listener(source_, &kSourceListener, this);
    // The protocol allows formats to be offered only before the source becomes the selection, so
    // set_selection comes after the loop.
    for (const auto& [format, bytes] : formats) zwlr_data_control_source_v1_offer(source_, format.toUtf8().constData());
    zwlr_data_control_device_v1_set_selection(device_, source_);
  }
  // Set before any event can be dispatched, as flush() only writes; selected() uses it to
  // recognise the answer.
  ownSelectionPending_ = true;
  flush();
}

// Owns `fd` and closes it on each path, since the reader waits for that end. A request for a
// replaced source or an unknown format therefore gets an empty answer.
void DataControl::send(zwlr_data_control_source_v1* source, const char* format, int fd) {
  if (source == source_) {
    const QString wanted = QString::fromUtf8(format);
    for (const auto& [f, bytes] : owned_) {
      if (f != wanted) continue;
      writeToReader(fd, bytes);
      break;
    }
  }
  ::close(fd);
}

void DataControl::sourceCancelled(zwlr_data_control_source_v1* source) {
  zwlr_data_control_source_v1_destroy(source);
  // Only the current source takes the stored bytes with it; a late event for an older one must
  // leave the new clipboard alone.
  if (source == source_) {
    source_ = nullptr;
    owned_.clear();
    ownsClipboard_ = false;
  }
}

void DataControl::flush() {
  if (display_ != nullptr) wl_display_flush(display_);
}

void DataControl::readEvents() {
  if (display_ == nullptr) return;
  // Events already queued are dispatched first; the socket is read only
  // when it has data, so the GUI thread never blocks here.
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  flush();
  pollfd p{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&p, 1, 0) > 0) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  // read_events only queues what arrived; the handlers run here.
  wl_display_dispatch_pending(display_);
  if (wl_display_get_error(display_) != 0) {
    qCWarning(lcApp, "data control: the compositor closed the connection");
    // A closed socket stays readable, so an enabled notifier would fire without end. The objects
    // themselves remain until close().
    notifier_->setEnabled(false);
  }
}

}  // namespace dravin
