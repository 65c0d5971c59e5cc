#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace dravin::layering {

// One file of the repository: its path from the repository's root
// ("src/core/notebook/Store.cpp") and its text.
struct SourceFile {
  QString path;
  QString text;
};
using SourceTree = QList<SourceFile>;

// One break of a rule: where, and what.
struct Violation {
  QString file;
  int line = 0;
  QString what;
};

// A rule of ARCHITECTURE.md and its check over a tree of sources.
struct Rule {
  QString id;  // short, for the tests' tables
  QString name;
  std::function<QList<Violation>(const SourceTree&)> check;
};

// Every header and source file (.h, .cpp, .h.in) below `folders` of `root`.
SourceTree readTree(const QString& root, const QStringList& folders);

// The header names of Qt Widgets (<QWidget>, <QLabel>, <qlabel.h>), from
// the headers of the Qt the tests are built with.
QSet<QString> installedWidgetsHeaders();

// The rules, in the order ARCHITECTURE.md states them; `widgetsHeaders`
// names what counts as a Qt Widgets header.
QList<Rule> rules(const QSet<QString>& widgetsHeaders);

// The code of a C++ file with its comments, string and character literals
// and preprocessor lines blanked (each character but a newline becomes a
// space), so that braces, keywords and lines can be read from it.
QString blanked(const QString& text);

}  // namespace dravin::layering
