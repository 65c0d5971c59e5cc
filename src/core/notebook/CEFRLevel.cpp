/*
 * Maps level texts onto the learner model's four levels, steps between neighbouring levels and
 * gives their translated names and descriptions. The stepping and the text lookup both use a
 * level's number in the enum, from 0 for A2 to 3 for C1, so the enum must stay gapless and in
 * rising order.
 */
#include "core/notebook/CEFRLevel.h"

#include <QCoreApplication>

namespace dravin {
namespace {

struct LevelTexts {
  CEFRLevel level;
  const char* title;
  const char* meaning;
};

// The entries must stand in enum order, because textsOf indexes by number and does not look at
// `level`. The macro only marks a text for translation; its context must match the one passed to
// translate.
constexpr LevelTexts kTexts[] = {
    {CEFRLevel::A2, QT_TRANSLATE_NOOP("CEFRLevel", "Elementary"),
     QT_TRANSLATE_NOOP("CEFRLevel",
                       "You understand short, simple texts about everyday things, like messages, menus and signs. You "
                       "can write and say simple sentences about yourself.")},
    {CEFRLevel::B1, QT_TRANSLATE_NOOP("CEFRLevel", "Intermediate"),
     QT_TRANSLATE_NOOP("CEFRLevel",
                       "You follow the main points of clear texts on familiar topics, like blog posts or a slow, clear "
                       "video. You can describe your experiences, plans and opinions.")},
    {CEFRLevel::B2, QT_TRANSLATE_NOOP("CEFRLevel", "Upper intermediate"),
     QT_TRANSLATE_NOOP("CEFRLevel",
                       "You understand most articles and videos made for native speakers, with some effort on "
                       "unfamiliar topics. You can explain your view in detail and talk without strain.")},
    {CEFRLevel::C1, QT_TRANSLATE_NOOP("CEFRLevel", "Advanced"),
     QT_TRANSLATE_NOOP("CEFRLevel",
                       "You understand long, demanding texts, including what is only implied. You express ideas "
                       "fluently and precisely, without searching for words.")},
};

const LevelTexts& textsOf(CEFRLevel level) { return kTexts[static_cast<int>(level)]; }

}  // namespace

std::optional<CEFRLevel> cefrLevelFromAny(const QString& text) {
  const QString upper = text.toUpper();
  // The two outer levels fold into their nearest neighbour before the table is asked, as it holds
  // only four names: "c2" becomes "C2" and gives C1.
  if (upper == QLatin1String("A1")) return CEFRLevel::A2;
  if (upper == QLatin1String("C2")) return CEFRLevel::C1;
  return fromRaw<CEFRLevel>(upper);
}

std::optional<CEFRLevel> above(CEFRLevel level) {
  // The top level has to be caught before the cast, since 3 + 1 names no level. B1 is 1, so it
  // gives 2, B2.
  if (level == CEFRLevel::C1) return std::nullopt;
  return static_cast<CEFRLevel>(static_cast<int>(level) + 1);
}

std::optional<CEFRLevel> below(CEFRLevel level) {
  if (level == CEFRLevel::A2) return std::nullopt;
  return static_cast<CEFRLevel>(static_cast<int>(level) - 1);
}

QString title(CEFRLevel level) { return QCoreApplication::translate("CEFRLevel", textsOf(level).title); }

QString meaning(CEFRLevel level) { return QCoreApplication::translate("CEFRLevel", textsOf(level).meaning); }

}  // namespace dravin
