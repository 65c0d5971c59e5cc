/*
 * Checks the about section's version text and privacy link, and what the releases page updater
 * answers when it has no usable page. The link comes from an environment variable read for each
 * section built, so the test sets the variable before each construction.
 */
#include <QLabel>

#include <gtest/gtest.h>

#include "app/settings/AboutSection.h"
#include "platform/updates/ReleasesPageUpdater.h"

namespace dravin {
namespace {

// Each part can be absent or an empty string, and an empty build reads "?" just as an absent one
// does.
struct Case {
  std::optional<QString> shortVersion;
  std::optional<QString> build;
  const char* shown;
};

TEST(AboutSection, TheVersionIsShortThenBuildWithQuestionMarksForWhatIsMissing) {
  const Case cases[] = {
      {QStringLiteral("1.4"), QStringLiteral("27"), "1.4 (27)"},
      {QStringLiteral("1.4"), std::nullopt, "1.4 (?)"},
      {QStringLiteral("1.4"), QString(), "1.4 (?)"},
      {std::nullopt, QStringLiteral("27"), "? (27)"},
      {std::nullopt, std::nullopt, "? (?)"},
  };
  for (const Case& c : cases) EXPECT_EQ(AboutSection::versionText(c.shortVersion, c.build), QString::fromUtf8(c.shown));
}

TEST(AboutSection, ShowsTheVersionAndThePrivacyLink) {
  int checks = 0;
  // The ampersand in this address has to come back escaped, since the label's text is markup.
  qputenv("DravinPrivacyURL", "https://example.org/privacy?a=1&b=2");
  AboutSection about(QStringLiteral("0.1.0 (12)"), [&] { ++checks; });
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("0.1.0 (12)"));
  EXPECT_TRUE(about.findChild<QLabel*>(QStringLiteral("privacy"))->text().contains(
      QStringLiteral("https://example.org/privacy?a=1&amp;b=2")));

  // Without a page of its own the build shows no link, and never one that is not https.
  for (const char* page : {"", "http://example.org/privacy", "javascript:alert(1)"}) {
    qputenv("DravinPrivacyURL", page);
    AboutSection bare(QStringLiteral("0.1.0 (12)"), [] {});
    EXPECT_EQ(bare.findChild<QLabel*>(QStringLiteral("privacy")), nullptr) << page;
  }
  // The environment belongs to the whole process, so the last value would otherwise reach later
  // tests.
  qunsetenv("DravinPrivacyURL");
}

TEST(ReleasesPageUpdater, WithoutAPageItSaysWhereUpdatesComeFrom) {
  for (const char* page : {"", "file:///usr/bin/true", "ftp://example.org/"}) {
    ReleasesPageUpdater updater{QUrl(QString::fromLatin1(page))};
    const auto line = updater.checkForUpdates();
    // Asserted first because the next line dereferences the optional.
    ASSERT_TRUE(line) << page;
    EXPECT_TRUE(line->contains(QStringLiteral("package manager"))) << page;
  }
}

}  // namespace
}  // namespace dravin
