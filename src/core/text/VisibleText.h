#pragma once

#include <QString>

#include <optional>

namespace dravin {

// The text as the learner sees it: an object replacement character (an
// embedded image or control) with the spaces and tabs around it becomes one
// space, zero-width spaces, word joiners and byte-order marks go, and the
// ends are trimmed. Nothing when no visible character is left.
std::optional<QString> visibleText(const std::optional<QString>& text);

}  // namespace dravin
