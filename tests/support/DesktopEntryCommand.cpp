/*
 * Turns the first Exec= line of a file's [Desktop Entry] group into an argument list. String
 * escapes are undone first, then a character scan splits the text at unquoted spaces, and field
 * codes are expanded last, argument by argument. Because expansion follows splitting, an address
 * holding spaces or quotes stays one argument.
 */
#include "support/DesktopEntryCommand.h"

#include <QFile>

namespace dravin::test {
namespace {

QString execLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  bool inEntry = false;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    // Each group header decides again, so an Exec= under a later group such as [Desktop Action
    // new] is not taken.
    if (line.startsWith(QLatin1Char('['))) inEntry = line == QLatin1String("[Desktop Entry]");
    if (inEntry && line.startsWith(QLatin1String("Exec="))) return line.mid(5);
  }
  return {};
}

// The general escapes of a string value.
QString unescaped(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    // Taking both characters at once keeps an escaped backslash from starting another escape: two
    // backslashes and an n give a backslash and an n, not a newline.
    const QChar next = value[++i];
    if (next == QLatin1Char('s')) out += QLatin1Char(' ');
    else if (next == QLatin1Char('n')) out += QLatin1Char('\n');
    else if (next == QLatin1Char('t')) out += QLatin1Char('\t');
    else if (next == QLatin1Char('r')) out += QLatin1Char('\r');
    else if (next == QLatin1Char('\\')) out += QLatin1Char('\\');
    else out += QLatin1Char('\\') + QString(next);  // left for the quoting rule
  }
  return out;
}

}  // namespace

QStringList desktopEntryCommand(const QString& entryPath, const QString& address) {
  const QString exec = unescaped(execLine(entryPath));
  if (exec.isEmpty()) return {};
  QStringList arguments;
  QString current;
  bool quoted = false;
  bool started = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      // Inside quotes a backslash makes the next character literal, so an escaped quote does not
      // close the argument.
      if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
        current += exec[++i];
      } else if (c == QLatin1Char('"')) {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = started = true;
    } else if (c == QLatin1Char(' ')) {
      // A run of spaces adds no arguments, since only a character or an opening quote sets
      // started.
      if (started) arguments << current;
      current.clear();
      started = false;
    } else {
      current += c;
      started = true;
    }
  }
  if (started) arguments << current;

  QStringList command;
  for (const QString& argument : arguments) {
    if (argument == QLatin1String("%u") || argument == QLatin1String("%U")) {
      command << address;
      continue;
    }
    QString expanded;
    for (qsizetype i = 0; i < argument.size(); ++i) {
      if (argument[i] == QLatin1Char('%') && i + 1 < argument.size()) {
        // The index moves past the code letter in either case: "100%%" becomes "100%", and "%i"
        // leaves nothing.
        if (argument[++i] == QLatin1Char('%')) expanded += QLatin1Char('%');
        continue;  // other field codes stand for nothing here
      }
      expanded += argument[i];
    }
    if (!expanded.isEmpty()) command << expanded;
  }
  return command;
}

}  // namespace dravin::test
