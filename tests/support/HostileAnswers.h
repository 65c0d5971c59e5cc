#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace dravin::test {

// Answers of the API server that froze or ended the word card, each under
// the reply limit of 1 MiB: huge numbers of links and table cells, long
// runs of paragraphs, brackets and emphasis marks that make a parser
// backtrack, and images of files that never end.
struct HostileAnswer {
  const char* name;
  QString markdown;
};

inline QString repeated(const QString& piece, int times) {
  QString text;
  text.reserve(piece.size() * times);
  for (int i = 0; i < times; ++i) text += piece.contains(QLatin1String("%1")) ? piece.arg(i) : piece;
  return text;
}

inline QString markdownTable(int columns, int rows) {
  QString text = repeated(QStringLiteral("|c"), columns) + QStringLiteral("|\n") +
                 repeated(QStringLiteral("|---"), columns) + QStringLiteral("|\n");
  for (int row = 1; row < rows; ++row) text += repeated(QStringLiteral("|c"), columns) + QStringLiteral("|\n");
  return text;
}

inline std::vector<HostileAnswer> hostileAnswers() {
  return {
      {"20,000 links", repeated(QStringLiteral("[link %1](https://example.com/%1) "), 20000)},
      {"a table of 2,000 columns and 50 rows", markdownTable(2000, 50)},
      {"a table of 100 columns and 1,000 rows", markdownTable(100, 1000)},
      {"900 KB of paragraphs", repeated(QStringLiteral("Some words of a paragraph that goes on, number %1.\n\n"), 17000)},
      {"20,000 [ and 10,000 *_", QString(20000, u'[') + repeated(QStringLiteral("*_"), 10000)},
      {"2,000 links", repeated(QStringLiteral("[link %1](https://example.com/%1) "), 2000)},
      {"an endless image", QStringLiteral("![](file:///dev/zero)")},
  };
}

}  // namespace dravin::test
