#pragma once

#include <QString>

#include <vector>

#include "platform/defaults/Defaults.h"

// Every key of the defaults file, with its type and what it reads as while
// absent: the one place their spelling lives (stored files and other
// devices rely on it, so it never changes). The README's table of keys is
// checked against `all()`.
namespace dravin::DefaultsKeys {

// The languages: the one being learned ("en-US") and the one meanings are
// written in ("ko"); absent until chosen.
inline const DefaultsKey<std::optional<QString>> captureLanguage{QStringLiteral("dravin.captureLanguage")};
inline const DefaultsKey<std::optional<QString>> definitionLanguage{QStringLiteral("dravin.definitionLanguage")};

// The capture shortcut as JSON; absent means Ctrl+C twice.
inline const DefaultsKey<std::optional<QByteArray>> shortcut{QStringLiteral("dravin.shortcut")};

// The look's animations off, unless the desktop's settings say otherwise.
inline const DefaultsKey<bool> reduceMotion{QStringLiteral("dravin.reduceMotion"), false};

// The shell: a start before this one, the windows' frames, the reader's text size.
inline const DefaultsKey<bool> launchedBefore{QStringLiteral("dravin.mac.launchedBefore"), false};
inline const DefaultsKey<std::optional<QByteArray>> libraryFrame{QStringLiteral("DravinLibrary")};
inline const DefaultsKey<std::optional<QByteArray>> readerFrame{QStringLiteral("DravinReader")};
inline const DefaultsKey<qint64> readerSize{QStringLiteral("v2.reader.size"), 3};

// The account: what this computer last agreed with the account's settings
// (JSON: setting key to its "value" and "changedAt"); the sign-in flag of
// older versions, removed at start.
inline const DefaultsKey<std::optional<QByteArray>> accountSettingsAgreed{QStringLiteral("account.settings.agreed")};
// The account (upper-case identifier) whose settings this computer has pulled
// in full; until then its own language and goal changes carry the 1970 time.
inline const DefaultsKey<std::optional<QString>> accountSettingsLiveFor{QStringLiteral("account.settings.liveFor")};
// This installation's identifier in the account's per-device rows; made once.
inline const DefaultsKey<std::optional<QString>> deviceID{QStringLiteral("dravin.deviceID")};
inline const DefaultsKey<std::optional<bool>> legacyNeedsSignIn{QStringLiteral("dravin.needsSignIn")};

// The daily practice reminder from the tray, on unless switched off in the settings.
inline const DefaultsKey<bool> reviewBubble{QStringLiteral("dravin.mac.reviewBubble"), true};
// When the reminder last showed: it shows at most once a day.
inline const DefaultsKey<std::optional<QDateTime>> reviewBubbleLastShown{QStringLiteral("dravin.mac.reviewBubble.lastShown")};
// The answer sounds of practice: on unless set to false from outside.
inline const DefaultsKey<bool> soundEffects{QStringLiteral("dravin.soundEffects"), true};

// Once-per-installation steps.
inline const DefaultsKey<qint64> analyticsIdentityVersion{QStringLiteral("dravin.analyticsIdentityVersion"), 0};
inline const DefaultsKey<bool> autostartDefaulted{QStringLiteral("dravin.loginItem.defaulted"), false};

// The notebook's one-time clean-ups.
inline const DefaultsKey<bool> handwritingImagesRetired{QStringLiteral("dravin.handwritingImagesRetired"), false};
inline const DefaultsKey<qint64> handwritingImagesPosition{QStringLiteral("dravin.handwritingImagesRetired.position"), 0};
inline const DefaultsKey<bool> privateTitlesScrubbed{QStringLiteral("dravin.mac.privateTitlesScrubbed"), false};
inline const DefaultsKey<bool> invisibleLookupsDropped{QStringLiteral("dravin.mac.invisibleLookupsDropped"), false};

// The streak.
inline const DefaultsKey<std::optional<QDateTime>> streakLastDay{QStringLiteral("dravin.streak.lastDay")};
inline const DefaultsKey<qint64> streakDays{QStringLiteral("dravin.streak.days"), 0};
inline const DefaultsKey<qint64> streakFreezes{QStringLiteral("dravin.streak.freezes"), 1};
inline const DefaultsKey<QList<QDateTime>> streakFrozenDays{QStringLiteral("dravin.streak.frozenDays")};
inline const DefaultsKey<QStringList> streakStudyDays{QStringLiteral("dravin.streak.studyDays")};
inline const DefaultsKey<QStringList> streakStudyDaysPushed{QStringLiteral("dravin.streak.studyDays.pushed")};
inline const DefaultsKey<bool> streakStudyDaysSeeded{QStringLiteral("dravin.streak.studyDays.seeded"), false};
// No longer read; removed with the rest of the streak.
inline const DefaultsKey<std::optional<qint64>> streakGoal{QStringLiteral("dravin.streak.goal")};

// Readings deleted here whose deletion is still to reach the server: each
// reading's id in upper case, no duplicates, in no order.
inline const DefaultsKey<QStringList> pendingReadingDeletions{QStringLiteral("dravin.pendingReadingDeletions")};

// Practice.
inline const DefaultsKey<std::optional<QDateTime>> lastCompletedDay{QStringLiteral("v2.review.lastCompletedDay")};
inline const DefaultsKeyFamily<std::optional<QDateTime>> pausedUntil{QStringLiteral("v2.review.pausedUntil."),
                                                                      QStringLiteral("<family>")};
inline const DefaultsKey<QList<qint64>> reviewHours{QStringLiteral("dravin.mac.reviewHours")};

// The learner model.
inline const DefaultsKeyFamily<std::optional<QString>> startLevel{QStringLiteral("v2.startLevel."),
                                                                   QStringLiteral("<language>")};
inline const DefaultsKeyFamily<std::optional<QString>> levelMark{QStringLiteral("v2.levelMark."),
                                                                  QStringLiteral("<language>.<skill>")};

// The persona story: the current story and the kept chapters, JSON stored
// as bytes; chapters that did not read, kept aside as JSON; the field
// interests the API server wrote (JSON: field name to its interests).
inline const DefaultsKey<std::optional<QByteArray>> personaStory{QStringLiteral("v2.personaStory")};
inline const DefaultsKey<std::optional<QByteArray>> personaChapters{QStringLiteral("v2.personaChapters")};
inline const DefaultsKey<std::optional<QByteArray>> personaChaptersUnreadable{QStringLiteral("v2.personaChapters.unreadable")};
inline const DefaultsKey<std::optional<QByteArray>> fieldInterests{QStringLiteral("v2.fieldInterests")};

// Developer switches. The sign-in wall's is read in every build; the rest
// only where developer switches are built in (DeveloperSwitches), the
// scroll hook's from the file alone.
inline const DefaultsKey<bool> signInSwitch{QStringLiteral("dravin-mac-signin"), false};
inline const DefaultsKey<bool> languageSwitch{QStringLiteral("dravin-mac-language"), false};
inline const DefaultsKey<std::optional<QString>> scrollSwitch{QStringLiteral("dravin-mac-scroll")};
inline const DefaultsKey<bool> bubbleSwitch{QStringLiteral("dravin-mac-bubble"), false};
inline const DefaultsKey<bool> reviewStartSwitch{QStringLiteral("dravin-mac-review-start"), false};
inline const DefaultsKey<std::optional<QString>> reviewEndingSwitch{QStringLiteral("dravin-mac-review-ending")};
inline const DefaultsKey<std::optional<QString>> reviewSampleSwitch{QStringLiteral("dravin-mac-review-sample")};
inline const DefaultsKey<double> windowWidthSwitch{QStringLiteral("dravin-mac-window-width"), 0};
inline const DefaultsKey<double> windowHeightSwitch{QStringLiteral("dravin-mac-window-height"), 0};
inline const DefaultsKey<std::optional<QString>> showSwitch{QStringLiteral("dravin-mac-show")};
inline const DefaultsKey<std::optional<QString>> wordSwitch{QStringLiteral("dravin-mac-word")};
inline const DefaultsKey<std::optional<QString>> newSwitch{QStringLiteral("dravin-mac-new")};
inline const DefaultsKey<std::optional<QString>> probeSwitch{QStringLiteral("dravin-mac-ax-probe")};
inline const DefaultsKey<std::optional<QString>> probeTitleSwitch{QStringLiteral("dravin-mac-ax-title")};
inline const DefaultsKey<bool> probeCloseSwitch{QStringLiteral("dravin-mac-ax-close"), false};
inline const DefaultsKey<std::optional<QString>> openSwitch{QStringLiteral("dravin-mac-open")};
inline const DefaultsKey<std::optional<QString>> panelSwitch{QStringLiteral("dravin-mac-panel")};
inline const DefaultsKey<std::optional<QString>> readSwitch{QStringLiteral("dravin-mac-read")};
inline const DefaultsKey<std::optional<QString>> lookupSwitch{QStringLiteral("dravin-mac-lookup")};
inline const DefaultsKey<std::optional<QString>> urlSwitch{QStringLiteral("dravin-mac-url")};
inline const DefaultsKey<std::optional<QString>> sentenceSwitch{QStringLiteral("dravin-mac-sentence")};
inline const DefaultsKey<bool> saveSwitch{QStringLiteral("dravin-mac-save"), false};
inline const DefaultsKey<bool> storySwitch{QStringLiteral("dravin-mac-story"), false};
inline const DefaultsKey<bool> storySampleSwitch{QStringLiteral("dravin-mac-story-sample"), false};
inline const DefaultsKey<std::optional<QString>> storyFeedbackSwitch{QStringLiteral("dravin-mac-story-feedback")};

// A key as the README's table lists it: a family by its pattern
// ("v2.startLevel.<language>"), the type as the file names it ("dateList"),
// the fallback as text ("false", "3", "none" for an absent one, "empty").
struct Entry {
  QString name;
  Defaults::Type type;
  QString fallback;
};

// Every key above, in the order above.
std::vector<Entry> all();

}  // namespace dravin::DefaultsKeys
