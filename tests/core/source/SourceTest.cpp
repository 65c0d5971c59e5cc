/*
 * Fixes what a Source reports about where a text came from: its titles, its grouping key, its JSON
 * form and its equality. Cases fill the fields of a plain value by hand and compare the derived
 * texts with tables. The cleaned title feeds the long title and, for a source with only an
 * application, the short name and the group key as well. The JSON cases write a source, read it
 * back and compare with ==, so they lean on the equality that a later case checks. Application
 * tables and site names close the set.
 */
#include "core/source/Source.h"

#include <gtest/gtest.h>

#include "core/source/SiteName.h"

namespace dravin {
namespace {

// Document and web stay unset, so shortName() can only come from the cleaned title or, failing
// that, the application.
Source appSource(const QString& app, const std::optional<QString>& title) {
  Source s;
  s.app = app;
  s.desktopID = QStringLiteral("org.example.Editor");
  s.windowTitle = title;
  return s;
}

// The clean title shows as the short name of a source with only an application.
TEST(Source, CleanTitleDropsTheApplicationNameOncePerSeparator) {
  // Rows that expect this value have no clean title left, so the short name falls back to the
  // application.
  const QString a = QStringLiteral("Editor");
  struct Case {
    const char* name;
    std::optional<QString> title;
    QString shortName;
  };
  // Each separator gets one turn, hyphen before bar. "Notes | Editor - Editor" loses " - Editor",
  // then " | Editor", and ends as "Notes". "Notes - Editor | Editor" does not match at the
  // hyphen's turn, loses " | Editor" at the bar's, and keeps "Notes - Editor" because the hyphen
  // is not tried again.
  const Case cases[] = {
      {"hyphen separator", QStringLiteral("Notes - Editor"), QStringLiteral("Notes")},
      {"em dash separator", QStringLiteral("Notes \u2014 Editor"), QStringLiteral("Notes")},
      {"en dash separator", QStringLiteral("Notes \u2013 Editor"), QStringLiteral("Notes")},
      {"bar separator", QStringLiteral("Notes | Editor"), QStringLiteral("Notes")},
      {"title equal to the application has none", QStringLiteral("Editor"), a},
      {"the name in another letter case", QStringLiteral("Notes - editor"), QStringLiteral("Notes")},
      {"the name in capitals", QStringLiteral("Notes \u2014 EDITOR"), QStringLiteral("Notes")},
      {"a separator padded with more spaces", QStringLiteral("Notes  \u2014  Editor"), QStringLiteral("Notes")},
      {"a separator needs a space before it", QStringLiteral("Notes-Editor"), QStringLiteral("Notes-Editor")},
      {"the name alone needs a separator", QStringLiteral("Notes Editor"), QStringLiteral("Notes Editor")},
      {"a title that is the name in another case has none", QStringLiteral("EDITOR"), a},
      {"a file's path shows its name", QStringLiteral("/home/ana/Documents/notes.txt - Editor"), QStringLiteral("notes.txt")},
      {"an unsaved file's path", QStringLiteral("*/home/ana/my notes.txt - Editor"), QStringLiteral("my notes.txt")},
      {"a path in the home folder", QStringLiteral("~/notes.txt - Editor"), QStringLiteral("notes.txt")},
      {"a folder's path stays whole", QStringLiteral("/home/ana/ - Editor"), QStringLiteral("/home/ana/")},
      {"each separator is tried once", QStringLiteral("Notes - Editor - Editor"), QStringLiteral("Notes - Editor")},
      {"hyphen is tried before bar", QStringLiteral("Notes | Editor - Editor"), QStringLiteral("Notes")},
      {"bar after hyphen was tried", QStringLiteral("Notes - Editor | Editor"), QStringLiteral("Notes - Editor")},
      {"a trailing line break is not trimmed", QStringLiteral("Notes - Editor\n"), QStringLiteral("Notes - Editor\n")},
      {"spaces and tabs are trimmed first", QStringLiteral(" \tNotes - Editor\u3000"), QStringLiteral("Notes")},
      {"a blank title has none", QStringLiteral(" \t "), a},
      {"no title has none", std::nullopt, a},
      {"accented letters count as characters", QStringLiteral("Cafe\u0301 - Editor"), QStringLiteral("Cafe\u0301")},
  };
  // Trimming comes before the suffix is compared and covers spaces, tabs and U+3000 but not line
  // breaks. A final "\n" therefore stays, and the title no longer ends in the application's name.
  for (const auto& c : cases) EXPECT_EQ(appSource(a, c.title).shortName(), c.shortName) << c.name;

  // There is no name to strip here, so the " - Editor" ending must survive.
  Source noApp;
  noApp.windowTitle = QStringLiteral("  Notes - Editor ");
  EXPECT_EQ(noApp.shortName(), QStringLiteral("Notes - Editor")) << "without an application the trimmed title";

  // What editors on this desktop put in their titles.
  EXPECT_EQ(appSource(QStringLiteral("mousepad"), QStringLiteral("/root/notes/chapter.txt - Mousepad")).cleanTitle(),
            QStringLiteral("chapter.txt"));
  // The application is given in lower case and two spaces precede the dash, so this needs both the
  // case-blind match and the padded separator.
  EXPECT_EQ(appSource(QStringLiteral("kwrite"), QStringLiteral("chapter.txt  \u2014 KWrite")).cleanTitle(),
            QStringLiteral("chapter.txt"));
  Source page = appSource(QStringLiteral("Firefox"), QStringLiteral("/r/books - Firefox"));
  // The title has the shape of a path. The web address is what exempts it from being cut down to
  // its last part.
  page.web = QUrl(QStringLiteral("https://www.reddit.com/r/books"));
  EXPECT_EQ(page.cleanTitle(), QStringLiteral("/r/books")) << "a page's title is no file path";
}

TEST(Source, DisplayNamesAndGroupKeysByKindOfSource) {
  const QUrl page(QStringLiteral("https://www.nytimes.com/2025/world.html#comments"));
  const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/me/Papers/paper one.pdf"));
  // The application is fixed as "Browser", so a title ending in " - Browser" is shortened and a
  // title of just "Browser" counts as none.
  auto make = [](std::optional<QString> title, std::optional<QUrl> document, std::optional<QUrl> web) {
    Source s;
    s.app = QStringLiteral("Browser");
    s.desktopID = QStringLiteral("org.example.Browser");
    s.windowTitle = std::move(title);
    s.document = std::move(document);
    s.web = std::move(web);
    return s;
  };
  // This is the page above without "#comments": the group key drops the fragment.
  const QString pageKey = QStringLiteral("https://www.nytimes.com/2025/world.html");
  struct Case {
    const char* name;
    Source source;
    QString longTitle, shortName, groupKey;
  };
  // For a page, the long title is the cleaned title, then the document's file name, then the
  // site's name. For a document alone the file name wins: "paper one.pdf - Viewer" does not end in
  // the application "Browser", yet the result is "paper one.pdf". In the key the web address comes
  // before the document's path, and the application with its title comes last.
  const Case cases[] = {
      {"web page with a title", make(QStringLiteral("World - Browser"), {}, page), QStringLiteral("World"),
       QStringLiteral("The New York Times"), pageKey},
      {"web page without a usable title", make(QStringLiteral("Browser"), {}, page),
       QStringLiteral("The New York Times"), QStringLiteral("The New York Times"), pageKey},
      {"document", make(QStringLiteral("paper one.pdf - Viewer"), file, {}), QStringLiteral("paper one.pdf"),
       QStringLiteral("paper one.pdf"), QStringLiteral("/home/me/Papers/paper one.pdf")},
      {"web and document with a title", make(QStringLiteral("World"), file, page), QStringLiteral("World"),
       QStringLiteral("The New York Times"), pageKey},
      {"web and document without a title", make({}, file, page), QStringLiteral("paper one.pdf"),
       QStringLiteral("The New York Times"), pageKey},
      {"application with a title", make(QStringLiteral("Draft - Browser"), {}, {}), QStringLiteral("Draft"),
       QStringLiteral("Draft"), QStringLiteral("org.example.Browser|Draft")},
      {"application without a title", make({}, {}, {}), QStringLiteral("Browser"), QStringLiteral("Browser"),
       QStringLiteral("org.example.Browser|")},
      {"nothing at all", Source{}, QStringLiteral("Unknown"), QStringLiteral("Unknown"), QStringLiteral("|")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.source.longTitle(), c.longTitle) << c.name;
    EXPECT_EQ(c.source.shortName(), c.shortName) << c.name;
    EXPECT_EQ(c.source.groupKey(), c.groupKey) << c.name;
    // Even the source with no fields is not typed; that also takes the application name "Typed".
    EXPECT_FALSE(c.source.isTyped()) << c.name;
  }

  // The first half of the key is the desktop id when there is one, so the other rows do not show
  // this fallback.
  Source named;
  named.app = QStringLiteral("Editor");
  EXPECT_EQ(named.groupKey(), QStringLiteral("Editor|")) << "without a desktop id the application name";

  Source otherFragment = make({}, {}, QUrl(QStringLiteral("https://www.nytimes.com/2025/world.html#top")));
  EXPECT_EQ(otherFragment.groupKey(), pageKey) << "addresses differing only in fragment group together";
}

// Typed text is recognised from the fields themselves: the application must be "Typed" and the
// title, document and web must all be absent.
TEST(Source, TypedTextIsTypedOnlyWithoutTitleDocumentOrWeb) {
  const Source& typed = Source::typed();
  EXPECT_EQ(typed.app, QStringLiteral("Typed"));
  EXPECT_FALSE(typed.windowTitle || typed.document || typed.web);
  EXPECT_TRUE(typed.isTyped());
  EXPECT_EQ(typed.longTitle(), QStringLiteral("Typed"));
  EXPECT_EQ(typed.shortName(), QStringLiteral("Typed"));
  // Comparing addresses, not values, shows that both calls return the same object. The changes
  // below are therefore made on copies.
  EXPECT_EQ(&Source::typed(), &typed) << "built once";

  Source titled = typed;
  // This title equals the application and cleans to nothing, so the long title stays "Typed".
  // isTyped() still turns false because it looks at the field as set, not at the cleaned title.
  titled.windowTitle = QStringLiteral("Typed");
  EXPECT_FALSE(titled.isTyped());
  EXPECT_EQ(titled.longTitle(), QStringLiteral("Typed"));

  Source otherDesktop = typed;
  otherDesktop.desktopID = QStringLiteral("anything");
  EXPECT_TRUE(otherDesktop.isTyped()) << "the desktop id is not looked at";
}

TEST(Source, JsonRoundTripsAndRefusesBadValues) {
  Source full;
  full.app = QStringLiteral("Browser");
  full.desktopID = QStringLiteral("org.example.Browser");
  // Quotes must be escaped in JSON and the accented letter is not ASCII, so this value tests the
  // encoding both ways.
  full.windowTitle = QStringLiteral("Caf\u00E9 \"quoted\"");
  full.document = QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"));
  full.web = QUrl(QStringLiteral("https://example.org/a?b=c#d"));
  // fromJson() returns an optional, so this comparison also fails when the text is refused.
  EXPECT_EQ(Source::fromJson(full.toJson()), full);
  EXPECT_EQ(Source::fromJson(Source{}.toJson()), Source{});
  // All fields are empty here, so "null" could only appear as the written value of an absent
  // field.
  EXPECT_FALSE(Source{}.toJson().contains("null")) << "absent fields are left out";

  struct Case {
    const char* name;
    QByteArray json;
    std::optional<Source> source;
  };
  Source appOnly;
  appOnly.app = QStringLiteral("Mail");
  // One bad value refuses the whole object: the row with "not a url" yields nothing although its
  // application is fine. An absent source and an empty one differ, so "{}" gives a Source while
  // "[]" gives none.
  const Case cases[] = {
      {"an empty object is a source with no fields", "{}", Source{}},
      {"null counts as absent, other keys are ignored", R"({"app":"Mail","web":null,"extra":1})", appOnly},
      {"a web value that is not a URL", R"({"app":"Mail","web":"not a url"})", std::nullopt},
      {"an empty document", R"({"document":""})", std::nullopt},
      {"a value that is not a text", R"({"app":7})", std::nullopt},
      {"not an object", "[]", std::nullopt},
      {"not JSON", "\x01\x02", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Source::fromJson(c.json), c.source) << c.name;
}

TEST(Source, EveryAddressReadsBackEqualAfterWriting) {
  // Half of a surrogate pair is not a character and has no valid UTF-8 form, so it cannot pass
  // through JSON text unchanged unless it is encoded or replaced first.
  const QString lone = QString(QChar(0xD800));
  // The highest code point in Unicode takes two UTF-16 units, which must stay together when the
  // address is encoded.
  const QString lastCodePoint = QString::fromUcs4(U"\U0010FFFF");
  struct Case {
    const char* name;
    std::optional<QUrl> web;
    std::optional<QUrl> document;
  };
  // The fragment is set directly here, while the first row below has it parsed from text, where
  // the first "#" starts the fragment and the second belongs to it. Both ways of building it must
  // survive the trip.
  QUrl fragmentWithHash(QStringLiteral("https://example.org/page"));
  fragmentWithHash.setFragment(QStringLiteral("a#b"));
  const Case cases[] = {
      {"a \"#\" inside the fragment", QUrl(QStringLiteral("https://example.org/page#a#b")), std::nullopt},
      {"a \"#\" set inside the fragment", fragmentWithHash, std::nullopt},
      {"a lone surrogate in the path", QUrl(QStringLiteral("https://example.org/") + lone), std::nullopt},
      {"a lone surrogate in the fragment", QUrl(QStringLiteral("https://example.org/#") + lone), std::nullopt},
      {"U+10FFFF in the path", QUrl(QStringLiteral("https://example.org/") + lastCodePoint), std::nullopt},
      {"U+10FFFF in the query", QUrl(QStringLiteral("https://example.org/?q=") + lastCodePoint), std::nullopt},
      {"an international host and path", QUrl(QStringLiteral("https://bücher.de/straße?ä=ö#ü")), std::nullopt},
      {"an escaped slash and percent", QUrl(QStringLiteral("https://example.org/a%2Fb?x=%25")), std::nullopt},
      {"a document with \"#\" in its name", std::nullopt, QUrl::fromLocalFile(QStringLiteral("/tmp/a#b.pdf"))},
      {"a document with a lone surrogate", std::nullopt, QUrl::fromLocalFile(QStringLiteral("/tmp/") + lone)},
      {"a document with U+10FFFF", std::nullopt, QUrl::fromLocalFile(QStringLiteral("/tmp/") + lastCodePoint + ".txt")},
  };
  for (const auto& c : cases) {
    Source source;
    source.app = QStringLiteral("Browser");
    source.web = c.web;
    source.document = c.document;
    const std::optional<Source> read = Source::fromJson(source.toJson());
    // Stops the case here, because the next lines dereference the result.
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(*read, source) << c.name;
    // Equal sources must hash alike, or a QSet would miss one that had been saved and loaded.
    EXPECT_EQ(qHash(*read), qHash(source)) << c.name;
    // Stable text means that loading and saving again does not alter stored data. The second read
    // below catches a difference that appears only after another pass.
    EXPECT_EQ(read->toJson(), source.toJson()) << c.name << ": writes the same text again";
    EXPECT_EQ(Source::fromJson(read->toJson()), source) << c.name << ": and reads it back equal again";
  }
}

TEST(Source, EqualityAndHashCoverEveryField) {
  Source a;
  a.app = QStringLiteral("Browser");
  a.web = QUrl(QStringLiteral("https://example.org/"));
  Source b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  // The optional now holds a null string, which is a title that is present but empty; the copy it
  // came from has no title at all.
  b.windowTitle = QString();
  EXPECT_NE(a, b) << "an empty title differs from none";
  // The repeated `a` collapses into one entry while `b` stays apart, which needs the hash and the
  // equality to agree.
  QSet<Source> set{a, b, a};
  EXPECT_EQ(set.size(), 2);
}

TEST(Source, PrivateTablesHoldOtherSystemsAndLinuxApplications) {
  // One application can be listed under several ids, as with signal-desktop and org.signal.Signal,
  // because an id depends on how the application is packaged. Each spelling needs its own entry.
  for (const char* id : {"com.apple.mail", "org.telegram.desktop", "com.google.Chrome.app.gmail", "signal-desktop",
                         "org.signal.Signal", "com.slack.Slack", "discord", "im.riot.Riot", "thunderbird",
                         "org.mozilla.Thunderbird", "org.gnome.Evolution", "org.gnome.Geary", "org.kde.kmail2"}) {
    EXPECT_TRUE(Source::privateDesktopIDs().contains(QString::fromUtf8(id))) << id;
  }
  // The table also holds names in another script, so the rows are read as UTF-8.
  for (const char* name : {"KakaoTalk", "카카오톡", "Messages", "Superhuman", "Telegram Desktop", "Element",
                           "Thunderbird", "Evolution", "Geary", "KMail"}) {
    EXPECT_TRUE(Source::privateAppNames().contains(QString::fromUtf8(name))) << name;
  }
  // A caller must pass the name with the letter case in which it is stored; nothing is folded
  // during the lookup.
  EXPECT_FALSE(Source::privateAppNames().contains(QStringLiteral("slack"))) << "membership is case-sensitive";
  EXPECT_FALSE(Source::privateDesktopIDs().contains(QStringLiteral("org.gnome.gedit")));
}

// A known name reaches down to subdomains but not up: de.wikipedia.org is Wikipedia, while
// ycombinator.com, the parent of a known host, shows as itself.
TEST(SiteName, NamesKnownHostsTheirSubdomainsAndOthers) {
  struct Case {
    const char* url;
    const char* name;
  };
  const Case cases[] = {
      {"https://WWW.ChatGPT.com/c/1", "ChatGPT"},
      {"https://de.wikipedia.org/wiki/Haus", "Wikipedia"},
      {"https://news.ycombinator.com/item?id=1", "Hacker News"},
      {"https://ycombinator.com/", "ycombinator.com"},
      {"https://www.Example.org/page", "example.org"},
      {"https://www./", "https://www./"},
      {"file:///home/me/a.txt", "file:///home/me/a.txt"},
      {"https://m.youtube.com/watch?v=1", "YouTube"},
      {"https://www.bbc.co.uk/news", "BBC"},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteName::of(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.name)) << c.url;
}

}  // namespace
}  // namespace dravin
