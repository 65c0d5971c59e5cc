#pragma once

#include <QString>

#include <optional>

// What of a capture's source may leave this computer: a web address without
// anything that names the learner, and a title without e-mail addresses.
// Both the captures row and the capture's fingerprint use these forms.
namespace dravin::CaptureSource {

// An http or https address with a host, reduced to scheme (as written),
// host, port and path: the query, the fragment and the user information go.
// At most 500 user-perceived characters. None for anything else, and for a
// text that is no address (white space or control characters inside, a
// port that is not a number).
std::optional<QString> shareableLink(const std::optional<QString>& link);

// The title without e-mail addresses, each run of two or more white-space
// characters made one space, trimmed, at most 200 user-perceived
// characters. None when nothing is left.
std::optional<QString> shareableTitle(const std::optional<QString>& title);

}  // namespace dravin::CaptureSource
