#include "core/sync/CaptureSource.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

using CaptureSource::shareableLink;
using CaptureSource::shareableTitle;

TEST(CaptureSource, ShareableLink) {
  struct Case {
    const char* name;
    std::optional<QString> link;
    std::optional<QString> shared;
  };
  const QString longPath = QStringLiteral("https://example.org/") + QString(580, QLatin1Char('a'));
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"everything that names the learner goes", QStringLiteral("HTTPS://ana:secret@Example.org:8443/p/a.html?id=7#s2"),
       QStringLiteral("HTTPS://Example.org:8443/p/a.html")},
      {"plain", QStringLiteral("http://example.org"), QStringLiteral("http://example.org")},
      {"an @ in the path stays", QStringLiteral("https://example.org/@ana"), QStringLiteral("https://example.org/@ana")},
      {"an IDN host as written", QStringLiteral("https://bücher.de/köln?x"), QStringLiteral("https://bücher.de/köln")},
      {"an IPv6 host", QStringLiteral("http://[::1]:8080/x#y"), QStringLiteral("http://[::1]:8080/x")},
      {"mail", QStringLiteral("mailto:ana@example.org"), std::nullopt},
      {"file", QStringLiteral("file:///home/ana/a.pdf"), std::nullopt},
      {"no scheme", QStringLiteral("//example.org/a"), std::nullopt},
      {"no scheme, no slashes", QStringLiteral("example.org/a"), std::nullopt},
      {"an empty host", QStringLiteral("https:///a"), std::nullopt},
      {"user information alone", QStringLiteral("https://ana@/a"), std::nullopt},
      {"no authority", QStringLiteral("https:example.org"), std::nullopt},
      {"a port that is no number", QStringLiteral("https://example.org:ab/"), std::nullopt},
      {"a space inside", QStringLiteral("https://example.org/a b"), std::nullopt},
      {"a line break inside", QStringLiteral("https://example.org/a\n"), std::nullopt},
      {"600 characters are cut to 500", longPath, longPath.left(500)},
  };
  for (const auto& c : cases) EXPECT_EQ(shareableLink(c.link), c.shared) << c.name;
  const QString exactly = QStringLiteral("https://e.org/") + QString(486, QLatin1Char('b'));
  ASSERT_EQ(exactly.size(), 500);
  EXPECT_EQ(shareableLink(exactly), exactly);
  EXPECT_EQ(shareableLink(exactly + QLatin1Char('c')), exactly) << "501 characters";
  // Characters are what a person sees: an accented letter written with a
  // combining mark is one.
  const QString accents = QStringLiteral("https://e.org/") + QString(486, QLatin1Char('b')).replace(
                                                                 QLatin1Char('b'), QStringLiteral("e\u0301"));
  EXPECT_EQ(shareableLink(accents), accents);
}

TEST(CaptureSource, ShareableTitle) {
  struct Case {
    const char* name;
    std::optional<QString> title;
    std::optional<QString> shared;
  };
  const Case cases[] = {
      {"none", std::nullopt, std::nullopt},
      {"an address between two words", QStringLiteral("Inbox  ana.b+news@mail.example.com  Thunderbird"),
       QStringLiteral("Inbox Thunderbird")},
      {"only an address", QStringLiteral("ana@example.org"), std::nullopt},
      {"only spaces", QStringLiteral("    "), std::nullopt},
      {"a single tab stays", QStringLiteral("Le\tMonde"), QStringLiteral("Le\tMonde")},
      {"runs of any white space", QStringLiteral(" Le \t\n Monde \n"), QStringLiteral("Le Monde")},
      {"not an address", QStringLiteral("@ana on Mastodon"), QStringLiteral("@ana on Mastodon")},
      {"ends trimmed", QStringLiteral("  Der Spiegel "), QStringLiteral("Der Spiegel")},
  };
  for (const auto& c : cases) EXPECT_EQ(shareableTitle(c.title), c.shared) << c.name;
  const QString emoji = QStringLiteral("👩🏽‍💻");
  QString title;
  for (int i = 0; i < 201; ++i) title += emoji;
  const auto shared = shareableTitle(title);
  ASSERT_TRUE(shared);
  EXPECT_EQ(*shared, title.left(title.size() / 201 * 200)) << "200 user-perceived characters";
}

}  // namespace
}  // namespace dravin
