/*
 * Carries each signal's number as one byte through a socket pair: the handler writes to one end,
 * and a notifier on the other reads it in the event loop and emits requested().
 */
#include "platform/session/TerminationRequests.h"

#include <QSocketNotifier>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/logging/Log.h"

namespace dravin {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach nothing but a process-wide value: the write
// end of the pipe it wakes the event loop through.
volatile sig_atomic_t gWriteEnd = -1;

void onSignal(int signal) {
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (gWriteEnd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);
  }
}

}  // namespace

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent) {
  // Non-blocking, so the read loop below stops once the socket is drained and a full buffer cannot
  // hang the handler.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
    qCWarning(lcApp, "termination signals: no socket pair");
    return;
  }
  // Set before the handlers are installed, so the first signal already finds its socket.
  gWriteEnd = fds_[0];
  notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    while (::read(fds_[1], &byte, 1) == 1) emit requested(byte);
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

bool TerminationRequests::pending() const {
  if (fds_[1] < 0) return false;
  // Polls with a zero timeout and reads nothing, so the byte stays for the notifier.
  pollfd ready{fds_[1], POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0;
}

TerminationRequests::~TerminationRequests() {
  if (fds_[0] < 0) return;
  // The handlers go before the sockets close, so a later signal does not write to a closed
  // descriptor.
  for (const int signal : kSignals) ::signal(signal, SIG_DFL);
  gWriteEnd = -1;
  ::close(fds_[0]);
  ::close(fds_[1]);
}

}  // namespace dravin
