#pragma once

#include <QString>

#include <optional>

#include "core/reading/ReflectionReply.h"
#include "core/review/ListenMaterial.h"

namespace dravin {

class StoredReading;

// What the dictation card shows and reports, worked out from its state.
namespace ListenCardModel {

inline constexpr double kClear = 0.85;
inline constexpr double kPartial = 0.6;
inline constexpr double kSlowRate = 0.75;

// The reading's captioned audio; its level is the source's, else the
// reading's own, else B1.
ListenMaterial material(const StoredReading& reading);
// Clear from 0.85, partial from 0.6, else missed; by the unrounded score.
Reflection::Grasp grasp(double score);
// "N% matched", the score in per cent rounded half away from zero.
QString matched(double score);
// The Play button's title.
QString playTitle(bool playing, bool checked);
double rate(bool slow);
// Checking needs a text that is more than spaces and tabs, once.
bool canCheck(const QString& written, std::optional<double> score);
// The outcome Next reports: "unchecked" once the video failed, else the
// grasp's name of the score; none before a check.
std::optional<QString> outcome(std::optional<double> score, bool playerFailed);

}  // namespace ListenCardModel
}  // namespace dravin
