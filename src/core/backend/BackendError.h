#pragma once

#include <QByteArray>
#include <QString>

#include "core/api/APIError.h"
#include "core/api/Result.h"

namespace dravin {

// What a call to the hosted backend ended with when it did not succeed.
struct BackendError {
  enum class Kind {
    Offline,    // the computer has no connection
    Transport,  // the transfer failed (refused, lost, timed out)
    Status,     // the backend answered with a status outside 200 to 299
    Decoding,   // a success whose body is not what was asked for
    SignedOut,  // the call needs a signed-in account and there is none (any more)
  };

  Kind kind = Kind::Transport;
  int status = 0;    // Status: the HTTP status
  QString code;      // Status: "code" (tables) or "error" (authentication) of the body
  QString message;   // the server's message or the transfer's, without any address's query

  static BackendError fromTransfer(const APIError& error);
  // A reply with this status and body (either error form of the backend).
  static BackendError fromReply(int status, const QByteArray& body);
  static BackendError decoding(QString why);
  static BackendError signedOut();

  // One line for the log; never holds a token, a code or an address's query.
  QString description() const;

  bool operator==(const BackendError&) const = default;
};

// Marks a call that succeeded and gives nothing back.
struct Done {
  bool operator==(const Done&) const = default;
};

template <class T>
using BackendResult = Result<T, BackendError>;

}  // namespace dravin
