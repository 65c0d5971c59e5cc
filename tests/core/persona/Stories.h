/*
 * Builds the sample stories that the persona tests store and compare. The result depends on the
 * arguments alone, so two calls with the same ones give equal stories.
 */
#pragma once

#include <QString>

#include "core/persona/PersonaStory.h"

namespace dravin::test {

// A story with every part filled, written `at` (seconds since 2001) in `target`.
inline PersonaStory story(double at, const QString& target = QStringLiteral("en"), const QString& line = QStringLiteral("A steady reader")) {
  PersonaStory s;
  s.line = line;
  s.opening = QStringLiteral("You read a little every day.");
  s.voice = {QStringLiteral("You write plainly."), QStringLiteral("Your answers.")};
  s.works = {QStringLiteral("Finishing works."), QStringLiteral("Your finished readings.")};
  s.habit = {QStringLiteral("You save and move on."), QStringLiteral("Your words.")};
  s.drawn = {QStringLiteral("Science draws you."), QStringLiteral("Your fields.")};
  s.unknown = QStringLiteral("How you sound.");
  s.generatedAt = at;
  // The due-rule cases measure growth from these counts; changing them shifts those cases.
  s.fingerprint = {5, 20, 1};
  s.target = target;
  return s;
}

inline PersonaStory emptyStory(double at, const QString& target = QStringLiteral("en")) {
  PersonaStory s = story(at, target);
  // The line, opening and unknown texts stay, so a story counts as empty by its parts.
  s.voice = s.works = s.habit = s.drawn = {};
  return s;
}

}  // namespace dravin::test
