/*
 * Turns the typed key declarations into one plain list of name, stored type and readable fallback.
 * Each key passes through an entry overload, which takes the type from the key's template argument
 * and the text from fallbackText. A key family is first made into a single key whose name shows
 * its pattern.
 */
#include "platform/defaults/DefaultsKeys.h"

#include <type_traits>

namespace dravin {

namespace {

// Tells optional fallbacks apart at compile time, so that fallbackText can unwrap them.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// As the README writes it: "false", "3", "empty" (a list), "none" (absent).
template <class T>
QString fallbackText(const T& value) {
  if constexpr (IsOptional<T>::value) {
    // Recurses on the held value, so an optional holding 3 reads "3", just as a plain 3 does.
    return value ? fallbackText(*value) : QStringLiteral("none");
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
  } else if constexpr (std::is_same_v<T, qint64> || std::is_same_v<T, double>) {
    return QString::number(value);
  } else if constexpr (std::is_same_v<T, QString>) {
    // Quoted, so that an empty text still shows, as "".
    return QLatin1Char('"') + value + QLatin1Char('"');
  } else if constexpr (std::is_same_v<T, QStringList> || std::is_same_v<T, QList<qint64>> ||
                       std::is_same_v<T, QList<QDateTime>>) {
    // The items of a list that is not empty are not spelled out.
    return value.isEmpty() ? QStringLiteral("empty") : QStringLiteral("a list");
  } else {
    return QStringLiteral("a value");
  }
}

// DefaultsStored strips the optional, so an optional text key is listed as Text. A type the store
// cannot keep fails to compile in typeFor.
template <class T>
DefaultsKeys::Entry entry(const DefaultsKey<T>& key) {
  return {key.name, Defaults::typeFor<DefaultsStored<T>>(), fallbackText(key.fallback)};
}

template <class T>
DefaultsKeys::Entry entry(const DefaultsKeyFamily<T>& family) {
  // The pattern stands in for the unknown part: prefix "v2.startLevel." and pattern "<language>"
  // give "v2.startLevel.<language>".
  return entry(family(family.pattern));
}

}  // namespace

// The list is kept by hand: a newly declared key appears only once it is added here. The order is
// that of the lines below, and each call builds the vector anew.
std::vector<DefaultsKeys::Entry> DefaultsKeys::all() {
  return {
      entry(captureLanguage),
      entry(definitionLanguage),
      entry(shortcut),
      entry(reduceMotion),
      entry(launchedBefore),
      entry(libraryFrame),
      entry(readerFrame),
      entry(readerSize),
      entry(accountSettingsAgreed),
      entry(accountSettingsLiveFor),
      entry(deviceID),
      entry(legacyNeedsSignIn),
      entry(reviewBubble),
      entry(reviewBubbleLastShown),
      entry(soundEffects),
      entry(analyticsIdentityVersion),
      entry(autostartDefaulted),
      entry(handwritingImagesRetired),
      entry(handwritingImagesPosition),
      entry(privateTitlesScrubbed),
      entry(invisibleLookupsDropped),
      entry(streakLastDay),
      entry(streakDays),
      entry(streakFreezes),
      entry(streakFrozenDays),
      entry(streakStudyDays),
      entry(streakStudyDaysPushed),
      entry(streakStudyDaysSeeded),
      entry(streakGoal),
      entry(pendingReadingDeletions),
      entry(lastCompletedDay),
      entry(pausedUntil),
      entry(reviewHours),
      entry(startLevel),
      entry(levelMark),
      entry(personaStory),
      entry(personaChapters),
      entry(personaChaptersUnreadable),
      entry(fieldInterests),
      entry(signInSwitch),
      entry(languageSwitch),
      entry(scrollSwitch),
      entry(bubbleSwitch),
      entry(reviewStartSwitch),
      entry(reviewEndingSwitch),
      entry(reviewSampleSwitch),
      entry(windowWidthSwitch),
      entry(windowHeightSwitch),
      entry(showSwitch),
      entry(wordSwitch),
      entry(newSwitch),
      entry(probeSwitch),
      entry(probeTitleSwitch),
      entry(probeCloseSwitch),
      entry(openSwitch),
      entry(panelSwitch),
      entry(readSwitch),
      entry(lookupSwitch),
      entry(urlSwitch),
      entry(sentenceSwitch),
      entry(saveSwitch),
      entry(storySwitch),
      entry(storySampleSwitch),
      entry(storyFeedbackSwitch),
  };
}

}  // namespace dravin
