/*
 * Exercises the Router alone, with no window and no notebook file: the records passed to it are
 * made in memory. One half covers its state, where setters and show() change the section, the
 * selection or a pending link and signals announce the change. The other half covers its actions,
 * which do nothing until install() hands in functions and then pass the caller's arguments on.
 * Each test makes its own router, so none depends on another's state.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "app/library/Router.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"

namespace dravin {
namespace {

using Page = LibrarySection::Page;

// The key derives from the lemma in lower case behind "w:", so "Haus" is expected as "w:haus"
// below. The time is only there to build the word.
Saved savedWord(const QString& lemma) {
  return Saved::word(std::make_shared<Word>(lemma, QDateTime::currentDateTimeUtc()));
}

TEST(Router, AFreshRouterShowsHomeWithNothingSelected) {
  Router router;
  EXPECT_EQ(router.section(), LibrarySection::of(Page::Home)) << "Home, not none";
  EXPECT_FALSE(router.selected());
  EXPECT_FALSE(router.pendingLink());
  EXPECT_FALSE(router.newReading());
  EXPECT_FALSE(router.practiceRequested());
}

TEST(Router, ShowingNothingKeepsTheSelectionAndShowsHome) {
  Router router;
  router.setSection(LibrarySection::of(Page::Saved));
  router.setSelected(RouterSelection::lookup(QStringLiteral("casa")));
  // With no item given, only the section moves. The lookup selected earlier survives, though the
  // page now shown is Home.
  router.show(std::nullopt);
  EXPECT_EQ(router.section(), LibrarySection::of(Page::Home));
  EXPECT_EQ(router.selected(), RouterSelection::lookup(QStringLiteral("casa")));
}

TEST(Router, ShowingAnItemReplacesTheSelectionOnTheSavedPage) {
  Router router;
  router.setSelected(RouterSelection::lookup(QStringLiteral("casa")));
  // Connected after the first selection, so that one is not recorded. The section must be
  // announced before the selection: a listener to selectedChanged then already finds the router on
  // Saved.
  QStringList order;
  QObject::connect(&router, &Router::sectionChanged, [&] { order << "section"; });
  QObject::connect(&router, &Router::selectedChanged, [&] { order << "selected"; });
  router.show(savedWord(QStringLiteral("Haus")));
  EXPECT_EQ(router.section(), LibrarySection::of(Page::Saved));
  EXPECT_EQ(router.selected(), RouterSelection::saved(QStringLiteral("w:haus")));
  EXPECT_EQ(order, (QStringList{"section", "selected"}));
}

TEST(Router, NoSectionIsAllowed) {
  Router router;
  // An empty section is a state of its own and is not turned into Home.
  router.setSection(std::nullopt);
  EXPECT_FALSE(router.section());
}

TEST(Router, AChangeIsAnnouncedOnceAndASameValueNotAtAll) {
  Router router;
  QSignalSpy changed(&router, &Router::pendingLinkChanged);
  router.setPendingLink(QStringLiteral("https://example.org"));
  // The link already has this value, so the second call emits nothing and the count stays at 1.
  router.setPendingLink(QStringLiteral("https://example.org"));
  EXPECT_EQ(changed.count(), 1);
}

TEST(Router, SelectionsAndSectionsAreEqualByCaseAndKey) {
  EXPECT_EQ(RouterSelection::saved(QStringLiteral("w:a")), RouterSelection::saved(QStringLiteral("w:a")));
  // The keys are the same, but a saved item and a lookup are still different selections.
  EXPECT_NE(RouterSelection::saved(QStringLiteral("w:a")), RouterSelection::lookup(QStringLiteral("w:a")));
  EXPECT_EQ(LibrarySection::place(QStringLiteral("Wikipedia")), LibrarySection::place(QStringLiteral("Wikipedia")));
  EXPECT_NE(LibrarySection::place(QStringLiteral("Wikipedia")), LibrarySection::place(QStringLiteral("Typed")));
  EXPECT_NE(LibrarySection::of(Page::Saved), LibrarySection::of(Page::LookedUp));
}

TEST(Router, ActionsDoNothingUntilInstalled) {
  Router router;
  const auto reading = std::make_shared<StoredReading>();
  const auto word = std::make_shared<Word>(QStringLiteral("casa"), QDateTime::currentDateTimeUtc());
  // All five actions are called with nothing installed; each must simply return. open() does not
  // move the section by itself either.
  router.openReader(reading);
  router.lookUp(QStringLiteral("casa"));
  router.ask(word);
  router.readLink(QUrl(QStringLiteral("https://example.org")));
  router.open(std::nullopt, true);
  EXPECT_EQ(router.section(), LibrarySection::of(Page::Home));
}

TEST(Router, InstalledActionsReceiveWhatTheCallerPassed) {
  Router router;
  QStringList calls;
  // Designated initializers must follow the order in which the members are declared, so these
  // lines cannot be rearranged freely.
  router.install(Router::Actions{
      .open = [&](const std::optional<Saved>& saved, bool keep) {
        // The flag is written as a number, so false reads "0", and "-" would stand for no item.
        // "Casa" therefore gives "open w:casa 0".
        calls << QStringLiteral("open %1 %2").arg(saved ? saved->key() : QStringLiteral("-")).arg(keep);
      },
      .openReader = [&](const store::Ref<StoredReading>& r) { calls << QStringLiteral("reader ") + r->title; },
      .lookUp = [&](const QString& text) { calls << QStringLiteral("look up ") + text; },
      .readLink = [&](const QUrl& url) { calls << QStringLiteral("read ") + url.toString(); },
      .ask = [&](const store::Ref<Word>& w) { calls << QStringLiteral("ask ") + w->lemma; },
  });
  auto reading = std::make_shared<StoredReading>();
  reading->title = QStringLiteral("Story");
  router.open(savedWord(QStringLiteral("Casa")), false);
  router.openReader(reading);
  router.lookUp(QStringLiteral("perro"));
  router.readLink(QUrl(QStringLiteral("https://example.org/a")));
  router.ask(std::make_shared<Word>(QStringLiteral("gato"), QDateTime::currentDateTimeUtc()));
  EXPECT_EQ(calls, (QStringList{"open w:casa 0", "reader Story", "look up perro", "read https://example.org/a",
                                "ask gato"}));
}

}  // namespace
}  // namespace dravin
