/*
 * Runs the real packaging tools on a finished build and inspects what they produce: first an
 * installation into a temporary prefix, then a Debian package. Each tool goes through one helper
 * that returns how it ended and what it printed, and a test stops as soon as a step that later
 * ones build on has failed. The build folder is compiled in through DRAVIN_BINARY_DIR, so the
 * program must be built beforehand, and the tools must be found on the search path.
 */
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace dravin {
namespace {

// Read ended before status: the exit code has a meaning only once the program has started and
// finished in time.
struct Ran {
  bool ended = false;
  int status = -1;
  QString output;
};

// Runs a program to its end, never longer than `limitMs`.
Ran run(const QString& program, const QStringList& arguments, int limitMs = 120'000, const QString& folder = {}) {
  QProcess process;
  // Errors and normal output arrive together, so a failed check prints both, and a check for empty
  // output covers both.
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(program, arguments);
  Ran out;
  // Starting has up to ten seconds of its own, and the second wait is skipped if the program never
  // started.
  out.ended = process.waitForStarted(10'000) && process.waitForFinished(limitMs);
  if (!out.ended) {
    // The killed process is waited for, so that it is gone before its QProcess is destroyed.
    process.kill();
    process.waitForFinished(5'000);
  }
  // A program that crashed or was killed has no exit code of its own and gets -1, which cannot
  // pass for success.
  out.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  out.output = QString::fromUtf8(process.readAll());
  return out;
}

const QString kBuild = QStringLiteral(DRAVIN_BINARY_DIR);

// The install rules put the program, its menu entry, its icons and its
// description where a desktop finds them, and each file is valid.
TEST(Install, IntoAPrefixGivesAValidMenuEntryIconsAndDescription) {
  test::TempDir prefix;
  const Ran install = run(QStringLiteral("cmake"), {QStringLiteral("--install"), kBuild, QStringLiteral("--prefix"),
                                                    prefix.path()});
  ASSERT_TRUE(install.ended && install.status == 0) << install.output.toStdString();
  struct Installed {
    const char* path;
  };
  const Installed files[] = {
      {"bin/dravin"},
      {"share/applications/dravin.desktop"},
      {"share/metainfo/kr.kavrosil.dravin.metainfo.xml"},
      {"share/icons/hicolor/scalable/apps/dravin.svg"},
      {"share/icons/hicolor/scalable/status/dravin-tray-on-light.svg"},
      {"share/icons/hicolor/scalable/status/dravin-tray-on-dark-due.svg"},
      {"share/icons/hicolor/16x16/apps/dravin.png"},
      {"share/icons/hicolor/48x48/apps/dravin.png"},
      {"share/icons/hicolor/512x512/apps/dravin.png"},
  };
  for (const Installed& file : files) {
    EXPECT_TRUE(QFileInfo::exists(prefix.path(QString::fromUtf8(file.path)))) << file.path;
  }
  // Being there is not enough: the file must also have kept its permission to run.
  EXPECT_TRUE(QFileInfo(prefix.path(QStringLiteral("bin/dravin"))).isExecutable());

  const Ran desktop = run(QStringLiteral("desktop-file-validate"),
                          {prefix.path(QStringLiteral("share/applications/dravin.desktop"))});
  // The validator can print warnings and still exit with 0, so its output must be empty too.
  EXPECT_TRUE(desktop.ended && desktop.status == 0 && desktop.output.trimmed().isEmpty()) << desktop.output.toStdString();
  QFile entry(prefix.path(QStringLiteral("share/applications/dravin.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray text = entry.readAll();
  EXPECT_TRUE(text.contains("Categories=Education;Languages;"));
  // The line breaks on both sides make this match the whole line, so a path or a longer icon name
  // would fail.
  EXPECT_TRUE(text.contains("\nIcon=dravin\n"));

  // With --no-net the check does not try to reach the addresses in the description, so the result
  // does not depend on a connection.
  const Ran metainfo = run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                            prefix.path(QStringLiteral("share/metainfo/kr.kavrosil.dravin.metainfo.xml"))});
  EXPECT_TRUE(metainfo.ended && metainfo.status == 0) << metainfo.output.toStdString();

  const QImage icon(prefix.path(QStringLiteral("share/icons/hicolor/48x48/apps/dravin.png")));
  // An image that cannot be read has the size 0 by 0, so this also catches a broken file.
  EXPECT_EQ(icon.size(), QSize(48, 48));
}

// `cpack -G DEB` makes a package that holds the program and its menu entry.
TEST(Install, TheDebianPackageHoldsTheProgramAndItsMenuEntry) {
  test::TempDir out;
  // The package is written to the temporary folder, which is also the working folder, so other
  // packages in the build folder cannot be mistaken for it. Packing may take ten minutes instead
  // of the usual two.
  const Ran pack = run(QStringLiteral("cpack"), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                                 kBuild + QStringLiteral("/CPackConfig.cmake"), QStringLiteral("-B"),
                                                 out.path()},
                       600'000, out.path());
  ASSERT_TRUE(pack.ended && pack.status == 0) << pack.output.toStdString();
  const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")});
  // The file is found by its ending, so its full name need not be known; exactly one match makes
  // first() below unambiguous.
  ASSERT_EQ(debs.size(), 1) << pack.output.toStdString();
  const QString deb = out.path(debs.first());
  const Ran info = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--info"), deb});
  ASSERT_TRUE(info.ended && info.status == 0) << info.output.toStdString();
  EXPECT_TRUE(info.output.contains(QStringLiteral("Package: dravin"))) << info.output.toStdString();
  EXPECT_TRUE(info.output.contains(QStringLiteral("Depends:"))) << info.output.toStdString();
  const Ran contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
  ASSERT_TRUE(contents.ended && contents.status == 0) << contents.output.toStdString();
  // The package lists its paths from "./" and installs under /usr, unlike the first test, where
  // the prefix takes the place of /usr.
  EXPECT_TRUE(contents.output.contains(QStringLiteral("./usr/bin/dravin"))) << contents.output.toStdString();
  EXPECT_TRUE(contents.output.contains(QStringLiteral("./usr/share/applications/dravin.desktop")))
      << contents.output.toStdString();
  EXPECT_TRUE(contents.output.contains(QStringLiteral("./usr/share/icons/hicolor/scalable/apps/dravin.svg")));
}

}  // namespace
}  // namespace dravin
