/*
 * Checks a source tree against the project's architecture rules by reading its text, without a
 * compiler. readTree() loads the files; rules() pairs each rule's name and sentence with a
 * function that turns a tree into violations. Rules about includes read the raw lines, while rules
 * about classes and variables first pass the text through blanked(), which keeps every position,
 * and then through Scanner, which splits it into statements and class declarations. The helpers in
 * between judge single declarations by patterns, so they depend on comments and literals having
 * been blanked first.
 */
#include "architecture/Layering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace dravin::layering {
namespace {

// Files that make up the composition root: the one place that makes the
// services and picks the Linux implementations.
bool isCompositionRoot(const QString& path) {
  return path == QLatin1String("src/app/DravinApp.h") || path == QLatin1String("src/app/DravinApp.cpp") ||
         path == QLatin1String("src/app/main.cpp");
}

// The folders of src/platform that are libraries of our own rather than
// layers over a Linux component: what they implement is ours to choose.
bool isOwnLibrary(const QString& path) {
  static const QStringList own{QStringLiteral("store"),    QStringLiteral("srs"),     QStringLiteral("format"),
                               QStringLiteral("analytics"), QStringLiteral("defaults"), QStringLiteral("config"),
                               QStringLiteral("logging")};
  // Splits "src/platform/store/Store.h" into src, platform, store and the file name; the third
  // part decides. A file directly in src/platform has its own name there and does not match.
  const QStringList parts = path.split(QLatin1Char('/'));
  return parts.size() > 2 && parts[0] == QLatin1String("src") && parts[1] == QLatin1String("platform") &&
         own.contains(parts[2]);
}

bool isCode(const QString& path) { return path.endsWith(QLatin1String(".h")) || path.endsWith(QLatin1String(".cpp")); }

// A plain prefix test, so the folder needs its closing slash to keep "src/core" from matching
// "src/core2". An empty folder matches every path, which is how a rule covers the whole tree.
bool isUnder(const QString& path, const QString& folder) { return path.startsWith(folder); }

// One #include line.
struct Include {
  int line = 0;
  QString target;  // as written between the quotes or angle brackets
  bool angled = false;
};

// Works on the raw text, because blanked() wipes preprocessor lines. Lines are counted from 1, as
// editors do.
QList<Include> includesOf(const SourceFile& file) {
  static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
  QList<Include> out;
  const QStringList lines = file.text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const auto match = include.match(lines[i]);
    if (match.hasMatch()) out.append({int(i + 1), match.captured(2), match.captured(1) == QLatin1String("<")});
  }
  return out;
}

// "src/<layer>/<folder>/..." -> folder; empty for a file at the top of the layer.
QString folderIn(const QString& path, const QString& layer) {
  // For layer "core", "src/core/sync/Engine.h" gives "sync" and "src/core/Types.h" gives an empty
  // name. Callers take empty as "belongs to no folder" and pass over the file.
  const QString prefix = QStringLiteral("src/") + layer + QLatin1Char('/');
  if (!path.startsWith(prefix)) return {};
  const QString rest = path.mid(prefix.size());
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : rest.left(slash);
}

// "<layer>/<folder>/..." as written in a quoted include -> folder.
QString includedFolder(const Include& include, const QString& layer) {
  // Only quoted includes name our own files, written from src/. "core/sync/Engine.h" gives "sync"
  // for layer "core".
  if (include.angled || !include.target.startsWith(layer + QLatin1Char('/'))) return {};
  const QString rest = include.target.mid(layer.size() + 1);
  const qsizetype slash = rest.indexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : rest.left(slash);
}

// The scanner: statements and class declarations of blanked code.

enum class Scope { Namespace, Class, Function };

// What stands between two ends of statements, without the closing semicolon. The patterns that
// look at the end of a statement, such as the one for pure virtual methods, count on that.
struct Statement {
  Scope scope = Scope::Namespace;
  QString text;  // blanked code, nested braces included
  int line = 0;  // of its first character
};

// A class as its header describes it. The name and bases stay empty when the header has a form
// that declarationOf() cannot read, so users of the name have to allow for that.
struct ClassDecl {
  QString name;
  QString bases;  // the base clause
  // Set while the body is read, when the class itself declares a pure virtual method. One that
  // merely inherits such a method still counts as concrete.
  bool abstract = false;
  int line = 0;
};

struct Scan {
  QList<Statement> statements;
  QList<ClassDecl> classes;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The header with every `operator<sym>` made a plain name, so that its
// symbols read as neither brackets nor assignments.
QString withoutOperators(const QString& header) {
  // "operator()(int a)" becomes "operator_(int a)" and "operator==(" becomes "operator_(". The
  // result can differ in length, so positions in it do not apply to the original header.
  QString out = header;
  static const QRegularExpression op(QStringLiteral(R"(\boperator\s*(\(\)|\[\]|[^\s(\w]+|\w+))"));
  out.replace(op, QStringLiteral("operator_"));
  return out;
}

// Positions in `text` outside parentheses, angle brackets and braces,
// handed to `visit` until it returns false.
void atTopLevel(const QString& text, const std::function<bool(qsizetype)>& visit) {
  int parens = 0;
  int angles = 0;
  int braces = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // The visit comes before the character is counted, so an opening bracket is itself still at
    // the top level while its closing one is not. In "f(a)" the positions of 'f' and '(' are
    // visited. hasTopLevel() relies on this to find a '('.
    if (parens == 0 && angles == 0 && braces == 0 && !visit(i)) return;
    if (c == QLatin1Char('(')) ++parens;
    if (c == QLatin1Char(')') && parens > 0) --parens;
    if (c == QLatin1Char('{')) ++braces;
    if (c == QLatin1Char('}') && braces > 0) --braces;
    if (c == QLatin1Char('<')) ++angles;
    // The '>' of "->" closes nothing. None of the three counters goes below zero, so a stray
    // closing bracket cannot hide the rest of the text.
    if (c == QLatin1Char('>') && angles > 0 && !(i > 0 && text[i - 1] == QLatin1Char('-'))) --angles;
  }
}

bool hasTopLevel(const QString& text, QChar wanted) {
  bool found = false;
  atTopLevel(text, [&](qsizetype i) {
    found = text[i] == wanted;
    return !found;
  });
  return found;
}

// An assignment's '=' at the top level (not ==, !=, <=, >=).
qsizetype topLevelAssignment(const QString& text) {
  qsizetype at = -1;
  atTopLevel(text, [&](qsizetype i) {
    if (text[i] != QLatin1Char('=')) return true;
    const QChar before = i > 0 ? text[i - 1] : QChar();
    const QChar after = i + 1 < text.size() ? text[i + 1] : QChar();
    // Both halves of "==" are passed over: the first sees '=' after it, the second sees '=' before
    // it. A default argument is inside parentheses and is not visited at all.
    if (after == QLatin1Char('=') || QStringLiteral("=!<>").contains(before)) return true;
    at = i;
    return false;
  });
  return at;
}

// The position of the last class key (class, struct, union) at the top level.
qsizetype lastClassKey(const QString& text) {
  static const QRegularExpression key(QStringLiteral(R"(\b(class|struct|union)\b)"));
  qsizetype last = -1;
  for (auto it = key.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    bool top = false;
    // The text is cut just after the key's first letter, so the key is at the top level exactly
    // when the walk reaches that last position. In "template <class T> struct Box" the first key
    // is inside angle brackets and only "struct" counts.
    atTopLevel(text.left(match.capturedStart() + 1), [&](qsizetype i) {
      top = i == match.capturedStart();
      return !top;
    });
    if (top) last = match.capturedStart();
  }
  return last;
}

// What an opening brace begins. The first three are scopes to step into; Initialiser means the
// braces are just a part of the statement around them, which goes on after they close.
enum class Opening { Namespace, Class, Function, Initialiser };

// The order of the tests decides. "enum class" has to be caught before the class test, and an
// assignment before the parenthesis test, or "auto x = f(1)" would look like a function. A class
// key followed by a parenthesis, as in "struct Point make(int a)", is a return type and not a
// class.
Opening classify(const QString& rawHeader) {
  const QString header = withoutOperators(rawHeader);
  // By now the "C" of extern "C" has been blanked, so the pattern expects nothing but spaces
  // between the quotes.
  static const QRegularExpression space(QStringLiteral(R"(\bnamespace\b|\bextern\s*"\s*")"));
  static const QRegularExpression enumeration(QStringLiteral(R"(\benum\b)"));
  if (space.match(header).hasMatch()) return Opening::Namespace;
  if (enumeration.match(header).hasMatch()) return Opening::Initialiser;
  if (const qsizetype key = lastClassKey(header); key >= 0 && !hasTopLevel(header.mid(key), QLatin1Char('('))) {
    return Opening::Class;
  }
  if (topLevelAssignment(header) >= 0) return Opening::Initialiser;
  if (hasTopLevel(header, QLatin1Char('('))) return Opening::Function;
  return Opening::Initialiser;
}

// A constructor's initialiser list: after the parameter list, a ':' that
// is not part of '::'.
bool hasInitialiserList(const QString& rawHeader) {
  const QString header = withoutOperators(rawHeader);
  // Matches the first parenthesis with its partner, so that colons inside the parameter list or
  // before it, as in "void Foo::bar(int a)", are not looked at.
  const qsizetype open = header.indexOf(QLatin1Char('('));
  if (open < 0) return false;
  int depth = 0;
  qsizetype close = -1;
  for (qsizetype i = open; i < header.size(); ++i) {
    if (header[i] == QLatin1Char('(')) ++depth;
    if (header[i] == QLatin1Char(')') && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close < 0) return false;
  for (qsizetype i = close + 1; i < header.size(); ++i) {
    if (header[i] != QLatin1Char(':')) continue;
    // Looks at both neighbours, so that neither colon of "::" is taken for the start of a list.
    const bool doubled = (i + 1 < header.size() && header[i + 1] == QLatin1Char(':')) ||
                         (i > 0 && header[i - 1] == QLatin1Char(':'));
    if (!doubled) return true;
  }
  return false;
}

// Leading access labels, case labels and macro invocations (Q_OBJECT,
// Q_PROPERTY(...), Q_DECLARE_METATYPE(...)) taken off a statement.
QString declarationPart(QString text) {
  static const QRegularExpression label(QStringLiteral(
      R"(^\s*(?:(?:public|protected|private)(?:\s+(?:slots|Q_SLOTS))?\s*:(?!:)|signals\s*:|Q_SIGNALS\s*:|default\s*:|case\b[^:]*:(?!:)))"));
  // A macro is a word of at least two capitals, digits or underscores, with an argument list that
  // may hold one more level of parentheses.
  static const QRegularExpression macro(QStringLiteral(R"(^\s*[A-Z][A-Z0-9_]+\b\s*(\((?:[^()]|\([^()]*\))*\))?)"));
  for (;;) {
    if (const auto m = label.match(text); m.hasMatch()) {
      text = text.mid(m.capturedEnd());
      continue;
    }
    if (const auto m = macro.match(text); m.hasMatch()) {
      text = text.mid(m.capturedEnd());
      continue;
    }
    return text.trimmed();
  }
}

// The line where a statement's declaration (its labels and macros taken
// off) begins.
int lineOf(const Statement& statement, const QString& declaration) {
  return statement.line + int(statement.text.left(statement.text.size() - declaration.size()).count(QLatin1Char('\n')));
}

class Scanner {
 public:
  // Keeps a reference, so the code has to outlive the scanner. The newline positions are collected
  // in rising order for the binary search in lineAt().
  explicit Scanner(const QString& code) : code_(code) {
    for (qsizetype i = 0; i < code_.size(); ++i) {
      if (code_[i] == QLatin1Char('\n')) newlines_.append(i);
    }
  }

  Scan run() {
    parse(0, Scope::Namespace, nullptr);
    // Hands the result over by moving it out, so a scanner is good for one run.
    return std::move(out_);
  }

 private:
  int lineAt(qsizetype pos) const {
    return int(std::lower_bound(newlines_.cbegin(), newlines_.cend(), pos) - newlines_.cbegin()) + 1;
  }

  // Expects a '{' at the given position. If it is never closed, the last position of the code is
  // returned, so callers always get an index to go on from.
  qsizetype matching(qsizetype open) const {
    int depth = 0;
    for (qsizetype i = open; i < code_.size(); ++i) {
      if (code_[i] == QLatin1Char('{')) ++depth;
      if (code_[i] == QLatin1Char('}') && --depth == 0) return i;
    }
    return code_.size() - 1;
  }

  // The ';' that ends a statement whose first brace opens at `open`.
  qsizetype statementEnd(qsizetype open) const {
    // Skips each further pair of braces whole, so a semicolon inside a lambda does not end the
    // statement: in "static const int n = [] { return 1; }();" the end is the last semicolon.
    for (qsizetype i = matching(open) + 1; i < code_.size(); ++i) {
      if (code_[i] == QLatin1Char('{')) i = matching(i);
      else if (code_[i] == QLatin1Char(';') || code_[i] == QLatin1Char('}')) return i;
    }
    return code_.size() - 1;
  }

  // Records the text from the first position up to, not including, the second. Pieces of nothing
  // but space are dropped, such as what is left between "}" and the next "}".
  void emitStatement(Scope scope, qsizetype from, qsizetype to, ClassDecl* owner) {
    const QString text = code_.mid(from, to - from);
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    qsizetype first = from;
    while (first < to && code_[first].isSpace()) ++first;
    out_.statements.append({scope, trimmed, lineAt(first)});
    if (scope == Scope::Class && owner != nullptr) {
      // Matches a pure virtual method such as "virtual void f() const = 0": the closing
      // parenthesis, words like const, then the zero at the very end, which works because the
      // semicolon has been left out.
      static const QRegularExpression pure(QStringLiteral(R"(\bvirtual\b[\s\S]*\)[\s\w]*=\s*0$)"));
      if (pure.match(trimmed).hasMatch()) owner->abstract = true;
    }
  }

  ClassDecl declarationOf(const QString& header, int line) const {
    ClassDecl decl;
    decl.line = line;
    // Starts at the last class key, which drops a template head or an access label before it.
    const QString text = header.mid(lastClassKey(header));
    // Allows an attribute and "final" around the name, and takes all after a single colon as the
    // base clause. A header of another form, for instance with a macro between the key and the
    // name, gives a declaration with an empty name and no bases.
    static const QRegularExpression named(
        QStringLiteral(R"(^(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?([A-Za-z_][\w:]*)\s*(?:final\s*)?(?::([\s\S]*))?$)"));
    if (const auto m = named.match(text.trimmed()); m.hasMatch()) {
      decl.name = m.captured(1);
      decl.bases = m.captured(2).trimmed();
    }
    return decl;
  }

  // Reads the scope that starts at `pos` up to its closing brace; returns
  // the position after it.
  qsizetype parse(qsizetype pos, Scope scope, ClassDecl* owner) {
    static const QRegularExpression staticStart(QStringLiteral(R"(^(?:static|thread_local)\b)"));
    // Marks where the current statement began. It moves on only when a statement has ended or a
    // scope has been read, so braces that belong to a statement stay in its text.
    qsizetype start = pos;
    for (qsizetype i = pos; i < code_.size(); ++i) {
      const QChar c = code_[i];
      if (c == QLatin1Char(';')) {
        emitStatement(scope, start, i, owner);
        start = i + 1;
        continue;
      }
      if (c == QLatin1Char('}')) {
        emitStatement(scope, start, i, owner);
        // Returns one past the brace. The callers take one off again, since their own loop steps
        // forward.
        return i + 1;
      }
      if (c != QLatin1Char('{')) continue;
      const QString header = code_.mid(start, i - start);
      // Inside a function a brace is not classified: it opens a nested block, and the header
      // before it, an "if (x)" or the start of a lambda, is dropped. Statics within the block are
      // found that way, while a class declared inside a function is not added to the classes.
      if (scope == Scope::Function) {
        if (staticStart.match(declarationPart(header)).hasMatch()) {
          // A static's initialiser (a braced list, a lambda) is part of it.
          const qsizetype end = statementEnd(i);
          emitStatement(scope, start, end, owner);
          start = end + 1;
          i = end;
          continue;
        }
        i = parse(i + 1, Scope::Function, nullptr) - 1;
        start = i + 1;
        continue;
      }
      switch (classify(header)) {
        case Opening::Namespace:
          i = parse(i + 1, Scope::Namespace, nullptr) - 1;
          start = i + 1;
          break;
        case Opening::Class: {
          qsizetype first = start;
          while (first < i && code_[first].isSpace()) ++first;
          ClassDecl decl = declarationOf(header, lineAt(first));
          i = parse(i + 1, Scope::Class, &decl) - 1;
          // Added only after the body was read, because parse() sets the abstract flag through the
          // pointer. A nested class therefore comes before the one around it.
          out_.classes.append(decl);
          start = i + 1;  // what follows the body (`} x;`) is a statement of its own
          break;
        }
        case Opening::Function: {
          qsizetype before = i - 1;
          while (before >= start && code_[before].isSpace()) --before;
          // Tells a member's braces from the body. In "Foo(int a) : a_{a} {" the first brace
          // follows a name and is skipped, while the second follows a '}' and opens the body.
          // Requiring an initialiser list keeps "int size() const {", where a word also stands
          // before the brace, a function body.
          const bool memberInitialiser = hasInitialiserList(header) && before >= start &&
                                         (isWordChar(code_[before]) || code_[before] == QLatin1Char('>'));
          if (memberInitialiser) {
            i = matching(i);  // `member{...}` of the list: the header goes on
            break;
          }
          i = parse(i + 1, Scope::Function, nullptr) - 1;
          start = i + 1;
          break;
        }
        // The start is left where it was, so the statement keeps its braces and ends at the
        // semicolon that follows them.
        case Opening::Initialiser:
          i = matching(i);  // part of the statement
          break;
      }
    }
    // Code that ends without a semicolon or closing brace still yields its last statement.
    emitStatement(scope, start, code_.size(), owner);
    return code_.size();
  }

  const QString& code_;
  QList<qsizetype> newlines_;
  Scan out_;
};

// The blanked text is a temporary that the scanner only refers to. It lives until the end of this
// whole expression, so constructing and running have to stay in one.
Scan scan(const QString& text) { return Scanner(blanked(text)).run(); }

// Whether a declaration (its part before any initialiser) is a constant.
bool declaresConstant(const QString& declaration) {
  QString head = declaration;
  // Cuts the declaration at its initialiser, whether written with '=' or with braces, so that a
  // const inside it does not count: "static auto f = [](const int& a) {...}" is not a constant.
  const qsizetype assignment = topLevelAssignment(head);
  if (assignment >= 0) head = head.left(assignment);
  if (const qsizetype brace = head.indexOf(QLatin1Char('{')); brace >= 0) head = head.left(brace);
  static const QRegularExpression constant(QStringLiteral(R"(\b(const|constexpr)\b)"));
  return constant.match(head).hasMatch();
}

// Whether a declaration declares a function (a parameter list before any
// initialiser).
bool declaresFunction(const QString& declaration) {
  // Looks for a parameter list before the initialiser: "int f(int a = 0)" is a function, "int n =
  // f(1)" is not. Parentheses inside angle brackets are not at the top level, so
  // "std::function<void()> g" is taken for a variable.
  QString head = withoutOperators(declaration);
  const qsizetype assignment = topLevelAssignment(head);
  if (assignment >= 0) head = head.left(assignment);
  return hasTopLevel(head, QLatin1Char('('));
}

// What reads the world outside the program: the environment, the
// configuration, the user's folders, the command line.
bool readsOutside(const QString& code) {
  static const QRegularExpression outside(QStringLiteral(
      R"(\b(qgetenv|qEnvironmentVariable\w*|getenv|secure_getenv|QProcessEnvironment|QSettings)\b|\bAppConfig::|\bQStandardPaths::|\bQCoreApplication::(arguments|applicationFilePath|applicationDirPath)\b)"));
  return outside.match(code).hasMatch();
}

// The loop shared by the include rules: each include of each file under the folder goes to the
// given function, which answers with what is wrong or with nothing.
QList<Violation> includeRule(const SourceTree& tree, const QString& folder,
                             const std::function<std::optional<QString>(const SourceFile&, const Include&)>& broken) {
  QList<Violation> out;
  for (const SourceFile& file : tree) {
    if (!isUnder(file.path, folder)) continue;
    for (const Include& include : includesOf(file)) {
      if (const auto what = broken(file, include)) out.append({file.path, include.line, *what});
    }
  }
  return out;
}

// The folders of one layer and the first include of each folder by another.
struct FolderGraph {
  QMap<QString, QMap<QString, Violation>> uses;  // folder -> used folder -> the include
};

FolderGraph foldersOf(const SourceTree& tree, const QString& layer) {
  FolderGraph graph;
  for (const SourceFile& file : tree) {
    const QString from = folderIn(file.path, layer);
    if (from.isEmpty()) continue;
    for (const Include& include : includesOf(file)) {
      const QString to = includedFolder(include, layer);
      // Keeps only the first include between two folders, in the order of the tree, so that a
      // reported cycle can point to a real line.
      if (to.isEmpty() || to == from || graph.uses[from].contains(to)) continue;
      graph.uses[from].insert(to, {file.path, include.line, include.target});
    }
  }
  return graph;
}

// Walks the folders depth first, with the way taken so far in path. Meeting a folder already on
// that way closes a cycle: with core, notes and sync on the path, an include of core reports "core
// -> notes -> sync -> core" at that include.
QList<Violation> cyclesOf(const FolderGraph& graph, const QString& layer) {
  QList<Violation> out;
  QSet<QString> done;
  QStringList path;
  std::function<void(const QString&)> visit = [&](const QString& folder) {
    // A folder whose uses have all been followed is not walked again. This keeps the walk short,
    // and means that a cycle is reported by an include that closes it, not once for each way of
    // reaching it.
    if (done.contains(folder)) return;
    path.append(folder);
    const auto uses = graph.uses.value(folder);
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
      // This check has to come before the visit. A folder on the path is not yet done, so going
      // into it again would never end.
      if (const qsizetype at = path.indexOf(it.key()); at >= 0) {
        const QStringList cycle = path.mid(at) << it.key();
        out.append({it->file, it->line,
                    QStringLiteral("src/%1 folder cycle: %2").arg(layer, cycle.join(QStringLiteral(" -> ")))});
        continue;
      }
      visit(it.key());
    }
    path.removeLast();
    done.insert(folder);
  };
  for (auto it = graph.uses.cbegin(); it != graph.uses.cend(); ++it) visit(it.key());
  return out;
}

bool isWidgets(const QSet<QString>& widgets, const Include& include) {
  // Qt's headers are expected in angle brackets; a quoted include is not looked up here. The set
  // holds names as in <QLabel>, while the two tests below catch the forms that name the module.
  if (!include.angled) return false;
  if (include.target.startsWith(QLatin1String("QtWidgets/")) || include.target == QLatin1String("QtWidgets")) return true;
  return widgets.contains(include.target);
}

// Every folder of src/app may use the shared controls (widgets/); the
// shell makes and connects the features, so it may include them; the
// gallery shows every control, so it may too. No feature includes another
// feature or the shell, and the shared controls include no feature.
QList<Violation> featuresApart(const SourceTree& tree) {
  return includeRule(tree, QStringLiteral("src/app/"), [](const SourceFile& file, const Include& include) -> std::optional<QString> {
    const QString from = folderIn(file.path, QStringLiteral("app"));
    const QString to = includedFolder(include, QStringLiteral("app"));
    // Files at the top of src/app, and includes of such files, belong to no feature and are not
    // judged by this rule. Since only "widgets" as a target is let through, an include from
    // widgets into a feature goes on to be reported.
    if (from.isEmpty() || to.isEmpty() || from == to || to == QLatin1String("widgets")) return std::nullopt;
    // The shell may include the features but not the gallery, and the gallery, on the next line,
    // may include the features but not the shell.
    if (from == QLatin1String("shell") && to != QLatin1String("gallery")) return std::nullopt;
    if (from == QLatin1String("gallery") && to != QLatin1String("shell")) return std::nullopt;
    return QStringLiteral("src/app/%1 includes %2").arg(from, include.target);
  });
}

QList<Violation> modelsWithoutWidgets(const SourceTree& tree, const QSet<QString>& widgets) {
  QHash<QString, const SourceFile*> byPath;
  // The pointers refer into the tree, which stays unchanged while this function runs.
  for (const SourceFile& file : tree) byPath.insert(file.path, &file);
  // The first Widgets header a file reaches through its own includes.
  QHash<QString, QString> reached;
  // The files on the current way down. Headers that include one another would otherwise recurse
  // for ever; meeting one again simply adds nothing.
  QSet<QString> visiting;
  // Gives the first Widgets header found by following quoted includes, or an empty text. Results
  // are remembered, since many files share the same headers. A path that is not in the tree has no
  // includes to follow and comes out empty.
  std::function<QString(const QString&)> widgetsReached = [&](const QString& path) -> QString {
    if (reached.contains(path)) return reached.value(path);
    if (visiting.contains(path)) return {};
    visiting.insert(path);
    QString found;
    if (const SourceFile* file = byPath.value(path)) {
      for (const Include& include : includesOf(*file)) {
        if (isWidgets(widgets, include)) {
          found = include.target;
        } else if (!include.angled) {
          const QString through = widgetsReached(QStringLiteral("src/") + include.target);
          if (!through.isEmpty()) found = through;
        }
        if (!found.isEmpty()) break;
      }
    }
    visiting.remove(path);
    reached.insert(path, found);
    return found;
  };
  // A model is known by its file name: it ends in Model.h or Model.cpp, at any depth below
  // src/app.
  static const QRegularExpression model(QStringLiteral(R"(^src/app/.+Model\.(h|cpp)$)"));
  QList<Violation> out;
  for (const SourceFile& file : tree) {
    if (!model.match(file.path).hasMatch()) continue;
    for (const Include& include : includesOf(file)) {
      if (isWidgets(widgets, include)) {
        out.append({file.path, include.line, QStringLiteral("a model includes <%1>").arg(include.target)});
      } else if (!include.angled) {
        const QString through = widgetsReached(QStringLiteral("src/") + include.target);
        if (!through.isEmpty()) {
          out.append({file.path, include.line,
                      QStringLiteral("a model includes %1, which reaches <%2>").arg(include.target, through)});
        }
      }
    }
  }
  return out;
}

// Works in three steps: collect the abstract classes of the platform headers, find the headers
// whose concrete classes derive from them, then report includes of those headers outside
// src/platform and the composition root. The classes are kept between the steps because an
// implementation may be read before its interface.
QList<Violation> onlyTheRootPicksAnImplementation(const SourceTree& tree) {
  // The interfaces of the platform layers: abstract classes outside the fakes.
  QHash<QString, QString> interfaces;  // name -> its header
  QHash<QString, QList<ClassDecl>> classesOf;
  for (const SourceFile& file : tree) {
    if (!isUnder(file.path, QStringLiteral("src/platform/")) || !file.path.endsWith(QLatin1String(".h")) ||
        file.path.contains(QLatin1String("/fake/")) || isOwnLibrary(file.path)) {
      continue;
    }
    const QList<ClassDecl> classes = scan(file.text).classes;
    classesOf.insert(file.path, classes);
    for (const ClassDecl& decl : classes) {
      // Only the last part of a qualified name is kept, so that it can be compared with the single
      // words of a base clause.
      if (decl.abstract && !decl.name.isEmpty()) interfaces.insert(decl.name.section(QStringLiteral("::"), -1), file.path);
    }
  }
  // Their implementations: a concrete class deriving from one, in a header of its own.
  QHash<QString, QString> implementations;  // header -> the class
  static const QRegularExpression name(QStringLiteral(R"(\b[A-Za-z_]\w*\b)"));
  for (auto it = classesOf.cbegin(); it != classesOf.cend(); ++it) {
    for (const ClassDecl& decl : it.value()) {
      if (decl.abstract || decl.bases.isEmpty()) continue;
      // Looks up every word of the base clause. Words such as "public" or a namespace are
      // harmless, since only names of known interfaces have an effect.
      for (auto word = name.globalMatch(decl.bases); word.hasNext();) {
        const QString base = word.next().captured(0);
        // A concrete class in the interface's own header does not count: including the interface
        // could not be told from picking it.
        if (interfaces.contains(base) && interfaces.value(base) != it.key()) implementations.insert(it.key(), decl.name);
      }
    }
  }
  return includeRule(tree, QStringLiteral("src/"), [&](const SourceFile& file, const Include& include) -> std::optional<QString> {
    if (include.angled || isUnder(file.path, QStringLiteral("src/platform/")) || isCompositionRoot(file.path)) {
      return std::nullopt;
    }
    const QString header = QStringLiteral("src/") + include.target;
    if (!implementations.contains(header)) return std::nullopt;
    return QStringLiteral("picks the Linux implementation %1 (%2)").arg(implementations.value(header), include.target);
  });
}

// Serves two rules that divide the statics between them. Without fromOutside it reports those that
// are not constant; with it, those that are constant but made from something outside the program.
// A changing static that reads the environment is thus reported once, by the first.
QList<Violation> staticsAreConstants(const SourceTree& tree, bool fromOutside) {
  static const QRegularExpression staticStart(QStringLiteral(R"(^(?:static|thread_local)\b)"));
  QList<Violation> out;
  for (const SourceFile& file : tree) {
    if (!isUnder(file.path, QStringLiteral("src/")) || !isCode(file.path)) continue;
    for (const Statement& statement : scan(file.text).statements) {
      if (statement.scope != Scope::Function) continue;
      const QString declaration = declarationPart(statement.text);
      if (!staticStart.match(declaration).hasMatch()) continue;
      const bool constant = declaresConstant(declaration);
      if (!fromOutside && !constant) {
        // The line is that of the declaration itself, after any labels, and the text is put on one
        // line and cut to 80 characters to keep the report readable.
        out.append({file.path, lineOf(statement, declaration),
                    QStringLiteral("a function-local static that changes: ") + declaration.simplified().left(80)});
      } else if (fromOutside && constant && readsOutside(declaration)) {
        out.append({file.path, lineOf(statement, declaration),
                    QStringLiteral("a function-local static made from outside the program: ") +
                        declaration.simplified().left(80)});
      }
    }
  }
  return out;
}

QList<Violation> noGlobalState(const SourceTree& tree) {
  // Declarations that create no variable: aliases, templates, enums, friends and the like, and
  // forward declarations of a class, which are a key and a name with nothing after them.
  static const QRegularExpression skipped(QStringLiteral(
      R"(^(using|typedef|template|namespace|enum|friend|static_assert|extern|inline\s+namespace)\b|^(class|struct|union)\s+[\w:]+\s*$)"));
  static const QRegularExpression specifiers(QStringLiteral(R"(^(?:(?:static|inline|constexpr|const|mutable|thread_local|virtual|explicit)\s+)+)"));
  static const QRegularExpression globalStatic(QStringLiteral(R"(\bQ_GLOBAL_STATIC(_WITH_ARGS)?\b)"));
  // A signal or crash handler can reach nothing but globals: the file that
  // installs one may keep what the handler reads.
  static const QRegularExpression handler(QStringLiteral(R"(\b(sigaction|signal|set_terminate)\s*\()"));
  QList<Violation> out;
  for (const SourceFile& file : tree) {
    if (!isUnder(file.path, QStringLiteral("src/")) || !isCode(file.path)) continue;
    // Looks in the blanked text, so that a comment or a string naming such a function does not
    // exempt the file.
    const bool installsHandler = handler.match(blanked(file.text)).hasMatch();
    for (const Statement& statement : scan(file.text).statements) {
      if (statement.scope == Scope::Function) continue;
      // Has to come before declarationPart(), which would take Q_GLOBAL_STATIC(...) off as a macro
      // and leave nothing to report.
      if (globalStatic.match(statement.text).hasMatch()) {
        out.append({file.path, statement.line, QStringLiteral("a global made with Q_GLOBAL_STATIC")});
        continue;
      }
      const QString declaration = declarationPart(statement.text);
      if (declaration.isEmpty() || skipped.match(declaration).hasMatch()) continue;
      if (statement.scope == Scope::Class) {
        // In a class only members whose leading specifiers include static are of interest; the
        // others belong to an object and are not global.
        const auto leading = specifiers.match(declaration);
        if (!leading.hasMatch() || !leading.captured(0).contains(QLatin1String("static"))) continue;
      }
      if (declaresConstant(declaration) || declaresFunction(declaration)) continue;
      // The exemption covers variables at namespace scope only. A static data member in the same
      // file is still reported.
      if (installsHandler && statement.scope == Scope::Namespace) continue;
      out.append({file.path, lineOf(statement, declaration),
                  (statement.scope == Scope::Class ? QStringLiteral("a static data member that changes: ")
                                                   : QStringLiteral("a global that changes: ")) +
                      declaration.simplified().left(80)});
    }
  }
  return out;
}

QList<Violation> includesFromTheSourceRoot(const SourceTree& tree) {
  QSet<QString> paths;
  for (const SourceFile& file : tree) paths.insert(file.path);
  // An empty folder makes this rule cover files outside src too, but for those only the relative
  // forms are reported.
  return includeRule(tree, QString(), [&](const SourceFile& file, const Include& include) -> std::optional<QString> {
    if (include.target.contains(QLatin1String("../")) || include.target.startsWith(QLatin1String("./"))) {
      return QStringLiteral("includes %1 by a relative path").arg(include.target);
    }
    if (include.angled || !isUnder(file.path, QStringLiteral("src/"))) return std::nullopt;
    // For "Queue.h" included by src/core/sync/Engine.cpp this is src/core/sync/Queue.h. It is
    // reported only if that file is in the tree and src/Queue.h is not, so headers found in
    // neither place, such as those of a library, pass.
    const QString besideIt = file.path.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') + include.target;
    if (!paths.contains(QStringLiteral("src/") + include.target) && paths.contains(besideIt)) {
      return QStringLiteral("includes %1 from its own folder, not from src/").arg(include.target);
    }
    return std::nullopt;
  });
}

}  // namespace

// Replaces comments, the insides of literals and preprocessor lines with spaces. Length and
// newlines stay the same, so a position or line in the result is also right for the original text.
// The quotes themselves are kept, which classify() needs to recognise extern "C".
QString blanked(const QString& text) {
  QString out = text;
  const qsizetype n = text.size();
  const auto blank = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to && i < n; ++i) {
      if (out[i] != QLatin1Char('\n')) out[i] = QLatin1Char(' ');
    }
  };
  bool lineStart = true;
  for (qsizetype i = 0; i < n;) {
    const QChar c = text[i];
    const QChar next = i + 1 < n ? text[i + 1] : QChar();
    // The '#' counts only as the first thing on its line apart from spaces. The whole directive
    // goes, since a brace in a macro would upset the matching of scopes.
    if (lineStart && c == QLatin1Char('#')) {
      // A preprocessor line, with its continuations.
      qsizetype end = i;
      while (end < n && !(text[end] == QLatin1Char('\n') && (end == 0 || text[end - 1] != QLatin1Char('\\')))) ++end;
      blank(i, end);
      i = end;
      continue;
    }
    if (c == QLatin1Char('\n')) {
      lineStart = true;
      ++i;
      continue;
    }
    if (!c.isSpace()) lineStart = false;
    if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
      const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
      blank(i, end < 0 ? n : end);
      i = end < 0 ? n : end;
      continue;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
      // An unclosed comment runs to the end of the text.
      const qsizetype stop = end < 0 ? n : end + 2;
      blank(i, stop);
      i = stop;
      continue;
    }
    // The R has to begin the literal or follow an encoding prefix such as u8 or L. As the last
    // letter of a longer name it would be a macro next to an ordinary string.
    if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !isWordChar(text[i - 1]) ||
                                                               QStringLiteral("uUL8").contains(text[i - 1]))) {
      // R"delimiter( ... )delimiter"
      const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
      if (open > 0) {
        // A raw string ends only at its own delimiter: one opened with R"x( is closed by )x".
        // Quotes and backslashes before that mean nothing, so the ordinary literal code below
        // cannot be used.
        const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
        const qsizetype end = text.indexOf(close, open);
        const qsizetype stop = end < 0 ? n : end + close.size();
        blank(i + 2, stop - 1);
        i = stop;
        continue;
      }
    }
    // An apostrophe after a digit is taken for a digit separator, as in 1'000, and not for the
    // start of a character. A literal otherwise ends at its own quote or at the end of the line,
    // and a backslash takes the next character with it.
    if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && text[i - 1].isDigit()))) {
      qsizetype j = i + 1;
      while (j < n && text[j] != c && text[j] != QLatin1Char('\n')) j += text[j] == QLatin1Char('\\') ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
      continue;
    }
    ++i;
  }
  return out;
}

// Paths are stored relative to the root, in the form "src/core/...", which the rules compare
// against. A file that cannot be opened is left out without notice. The .h.in templates are
// subject to the include rules, but isCode() keeps them out of those about statics and globals.
SourceTree readTree(const QString& root, const QStringList& folders) {
  SourceTree tree;
  const QDir base(root);
  for (const QString& folder : folders) {
    QDirIterator it(base.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.h.in")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      tree.append({base.relativeFilePath(path), QString::fromUtf8(file.readAll())});
    }
  }
  return tree;
}

// Takes the file names in Qt's own QtWidgets header folder, so the list fits the Qt in use. If the
// folder is missing the set is empty, and isWidgets() then recognises only includes that name
// QtWidgets.
QSet<QString> installedWidgetsHeaders() {
  QSet<QString> out;
  const QDir dir(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtWidgets"));
  for (const QString& name : dir.entryList(QDir::Files)) out.insert(name);
  return out;
}

// Each entry holds a name, the rule as a sentence, and its check. The checks that need the widget
// headers capture the set by value, since they are run after this function has returned and its
// argument may be gone.
QList<Rule> rules(const QSet<QString>& widgets) {
  return {
      {QStringLiteral("platform-down"), QStringLiteral("src/platform includes nothing of src/core or src/app"),
       [](const SourceTree& tree) {
         return includeRule(tree, QStringLiteral("src/platform/"), [](const SourceFile&, const Include& i) -> std::optional<QString> {
           if (i.angled || !(i.target.startsWith(QLatin1String("core/")) || i.target.startsWith(QLatin1String("app/")))) {
             return std::nullopt;
           }
           return QStringLiteral("a platform layer includes ") + i.target;
         });
       }},
      {QStringLiteral("core-down"), QStringLiteral("src/core includes nothing of src/app"),
       [](const SourceTree& tree) {
         return includeRule(tree, QStringLiteral("src/core/"), [](const SourceFile&, const Include& i) -> std::optional<QString> {
           if (i.angled || !i.target.startsWith(QLatin1String("app/"))) return std::nullopt;
           return QStringLiteral("the core includes ") + i.target;
         });
       }},
      {QStringLiteral("records-alone"), QStringLiteral("the notebook's records include nothing of core/api, core/account or core/sync"),
       [](const SourceTree& tree) {
         return includeRule(tree, QStringLiteral("src/core/notebook/"), [](const SourceFile&, const Include& i) -> std::optional<QString> {
           if (i.angled) return std::nullopt;
           for (const char* folder : {"core/api/", "core/account/", "core/sync/"}) {
             if (i.target.startsWith(QLatin1String(folder))) return QStringLiteral("the records include ") + i.target;
           }
           return std::nullopt;
         });
       }},
      {QStringLiteral("no-widgets-below"), QStringLiteral("src/core and src/platform include no Qt Widgets header"),
       [widgets](const SourceTree& tree) {
         QList<Violation> out;
         for (const QString& layer : {QStringLiteral("src/core/"), QStringLiteral("src/platform/")}) {
           out += includeRule(tree, layer, [&](const SourceFile&, const Include& i) -> std::optional<QString> {
             if (!isWidgets(widgets, i)) return std::nullopt;
             return QStringLiteral("includes <%1>").arg(i.target);
           });
         }
         return out;
       }},
      {QStringLiteral("models"), QStringLiteral("a model includes no Qt Widgets header, itself or through what it includes"),
       [widgets](const SourceTree& tree) { return modelsWithoutWidgets(tree, widgets); }},
      {QStringLiteral("features-apart"), QStringLiteral("a feature of src/app includes no other feature; only the shell includes features"),
       featuresApart},
      {QStringLiteral("root-unreached"), QStringLiteral("nothing but main.cpp includes the composition root"),
       [](const SourceTree& tree) {
         return includeRule(tree, QStringLiteral("src/"), [](const SourceFile& file, const Include& i) -> std::optional<QString> {
           // The exemption covers all the files of the composition root, so DravinApp.cpp may
           // include its own header as well.
           if (i.angled || i.target != QLatin1String("app/DravinApp.h") || isCompositionRoot(file.path)) return std::nullopt;
           return QStringLiteral("reaches for the composition root");
         });
       }},
      {QStringLiteral("no-fakes"), QStringLiteral("no shipping file includes a fake"),
       [](const SourceTree& tree) {
         return includeRule(tree, QStringLiteral("src/"), [](const SourceFile& file, const Include& i) -> std::optional<QString> {
           // Fakes may include one another; the rule is about files outside a fake folder reaching
           // into one.
           if (i.angled || !i.target.startsWith(QLatin1String("platform/")) || !i.target.contains(QLatin1String("/fake/")) ||
               file.path.contains(QLatin1String("/fake/"))) {
             return std::nullopt;
           }
           return QStringLiteral("includes the fake ") + i.target;
         });
       }},
      {QStringLiteral("root-picks"), QStringLiteral("only the composition root picks a Linux implementation"), onlyTheRootPicksAnImplementation},
      {QStringLiteral("no-cycles"), QStringLiteral("the folders of each layer include each other without a cycle"),
       [](const SourceTree& tree) {
         QList<Violation> out;
         // Each layer is searched on its own. A cycle across layers would need an include going
         // upwards, which platform-down and core-down already report.
         for (const QString& layer : {QStringLiteral("core"), QStringLiteral("platform"), QStringLiteral("app")}) {
           out += cyclesOf(foldersOf(tree, layer), layer);
         }
         return out;
       }},
      {QStringLiteral("statics-constant"), QStringLiteral("a function-local static is a constant"),
       [](const SourceTree& tree) { return staticsAreConstants(tree, false); }},
      {QStringLiteral("statics-inside"), QStringLiteral("a function-local constant is made from nothing outside the program"),
       [](const SourceTree& tree) { return staticsAreConstants(tree, true); }},
      {QStringLiteral("no-globals"), QStringLiteral("no global or static data member holds state"), noGlobalState},
      {QStringLiteral("includes-from-root"), QStringLiteral("includes are written from the source root, never with ../"), includesFromTheSourceRoot},
  };
}

}  // namespace dravin::layering
