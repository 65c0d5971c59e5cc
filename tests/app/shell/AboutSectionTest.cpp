/*
 * Checks the version text, with a question mark for each part that is missing, and that the
 * section shows its version beside a privacy link over https.
 */
#include <QLabel>

#include <gtest/gtest.h>

#include "app/shell/AboutSection.h"

namespace dravin {
namespace {

// Absent and empty are separate inputs, because an empty build must also read "?".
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
  AboutSection about(QStringLiteral("0.1.0 (12)"), [&] { ++checks; });
  // The labels are looked up by object name, so renaming one breaks this test.
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("version"))->text(), QStringLiteral("0.1.0 (12)"));
  EXPECT_TRUE(about.findChild<QLabel*>(QStringLiteral("privacy"))->text().contains(QStringLiteral("https://")));
}

}  // namespace
}  // namespace dravin
