#pragma once

#include <QDateTime>

#include <optional>

namespace dravin {

// `days` calendar days after `from` in the learner's time zone: the time of
// day stays across a daylight-saving change. None when no such date exists.
std::optional<QDateTime> addCalendarDays(const QDateTime& from, int days);

}  // namespace dravin
