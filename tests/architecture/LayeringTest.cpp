#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace dravin {
namespace {

// One #include line of a source file under src/.
struct Include {
  QString file;  // relative to src/, "core/notebook/Store.cpp"
  int line = 0;
  QString target;  // as written between the quotes or angle brackets
  bool angled = false;
};

QList<Include> includesUnder(const QString& folder) {
  static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
  const QDir src(QStringLiteral(DRAVIN_SOURCE_DIR "/src"));
  QList<Include> out;
  QDirIterator it(src.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.h.in")},
                  QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      ADD_FAILURE() << "cannot read " << path.toStdString();
      continue;
    }
    int number = 0;
    while (!file.atEnd()) {
      const QString text = QString::fromUtf8(file.readLine());
      ++number;
      const auto match = include.match(text);
      if (match.hasMatch()) {
        out.append({src.relativeFilePath(path), number, match.captured(2), match.captured(1) == QLatin1String("<")});
      }
    }
  }
  return out;
}

// The header names of Qt Widgets: <QWidget>, <QtWidgets/QLabel>, <qlabel.h>.
const QSet<QString>& widgetsHeaders() {
  static const QSet<QString> names = [] {
    QSet<QString> out;
    const QDir dir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"));
    for (const QString& name : dir.entryList(QDir::Files)) out.insert(name);
    return out;
  }();
  return names;
}

bool isWidgets(const Include& include) {
  if (!include.angled) return false;
  if (include.target.startsWith(QLatin1String("QtWidgets/")) || include.target == QLatin1String("QtWidgets")) return true;
  return widgetsHeaders().contains(include.target);
}

bool startsWithAny(const QString& target, const QStringList& prefixes) {
  for (const QString& prefix : prefixes) {
    if (target.startsWith(prefix)) return true;
  }
  return false;
}

TEST(Layering, QtWidgetsHeadersAreFound) {
  // Without them the Widgets rule below would check nothing.
  EXPECT_TRUE(widgetsHeaders().contains(QStringLiteral("QWidget")));
  EXPECT_TRUE(widgetsHeaders().contains(QStringLiteral("QApplication")));
  EXPECT_FALSE(widgetsHeaders().contains(QStringLiteral("QObject")));
}

TEST(Layering, IncludesPointDownTheLayersOnly) {
  struct Rule {
    const char* name;
    const char* folder;  // under src/
    std::function<bool(const Include&)> forbidden;
  };
  const Rule rules[] = {
      {"the platform layers include no core or application code", "platform",
       [](const Include& i) { return !i.angled && startsWithAny(i.target, {"core/", "app/"}); }},
      {"the core includes no application code", "core",
       [](const Include& i) { return !i.angled && i.target.startsWith(QLatin1String("app/")); }},
      {"the core includes no Qt Widgets header", "core", isWidgets},
      {"the platform layers include no Qt Widgets header", "platform", isWidgets},
      {"the records include no API, account or sync code", "core/notebook",
       [](const Include& i) {
         return !i.angled && startsWithAny(i.target, {"core/api/", "core/account/", "core/sync/"});
       }},
      {"shipping code includes no fake", "",
       [](const Include& i) {
         return !i.angled && i.target.startsWith(QLatin1String("platform/")) && i.target.contains(QLatin1String("/fake/")) &&
                !i.file.contains(QLatin1String("/fake/"));
       }},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.name);
    const QList<Include> includes = includesUnder(QString::fromLatin1(rule.folder));
    EXPECT_FALSE(includes.isEmpty()) << "no source found under src/" << rule.folder;
    for (const Include& include : includes) {
      EXPECT_FALSE(rule.forbidden(include))
          << include.file.toStdString() << ":" << include.line << " includes " << include.target.toStdString();
    }
  }
}

// The folders of the core depend on each other without a cycle, so that
// each can be read, tested and moved with only what it stands on.
TEST(Layering, CoreFoldersFormNoCycle) {
  QMap<QString, QSet<QString>> uses;
  for (const Include& include : includesUnder(QStringLiteral("core"))) {
    if (include.angled || !include.target.startsWith(QLatin1String("core/"))) continue;
    const QString from = include.file.section(QLatin1Char('/'), 1, 1);
    const QString to = include.target.section(QLatin1Char('/'), 1, 1);
    if (from != to) uses[from].insert(to);
  }
  // Depth-first search; a folder met again while on the path closes a cycle.
  QSet<QString> done;
  QStringList path;
  std::function<void(const QString&)> visit = [&](const QString& folder) {
    if (done.contains(folder)) return;
    if (const qsizetype at = path.indexOf(folder); at >= 0) {
      ADD_FAILURE() << "folder cycle: " << (path.mid(at) << folder).join(QStringLiteral(" -> ")).toStdString();
      return;
    }
    path.append(folder);
    for (const QString& next : uses.value(folder)) visit(next);
    path.removeLast();
    done.insert(folder);
  };
  for (auto it = uses.cbegin(); it != uses.cend(); ++it) visit(it.key());
  EXPECT_FALSE(uses.isEmpty());
}

}  // namespace
}  // namespace dravin
