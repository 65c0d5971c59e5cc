/*
 * Holds the layering rules to account from two sides: the repository's real sources must break
 * none of them, and small trees written here as strings must break a named rule at a known line,
 * or no rule at all. The rules come from theRules(), looked up by id through ruleNamed() where a
 * test wants one of them, and shown() prints what a check found. brokenTrees() is shared by two
 * tests: one runs each case against its rule, the other demands a case for every rule, so a new
 * rule needs a row there. Two further tests cover the set of Widgets headers and the blanking of
 * source text. No test needs another to have run first.
 */
#include <QSet>

#include <gtest/gtest.h>

#include "architecture/Layering.h"

namespace dravin {
namespace {

using layering::Rule;
using layering::SourceFile;
using layering::SourceTree;
using layering::Violation;

// Builds the list anew on each call, from the Widgets headers of the installed Qt. Both the real
// tree and the small ones are therefore judged by the same set of headers.
QList<Rule> theRules() { return layering::rules(layering::installedWidgetsHeaders()); }

// Returns a copy, because the list it searches is a temporary that is gone once the loop ends.
Rule ruleNamed(const QString& id) {
  for (const Rule& rule : theRules()) {
    if (rule.id == id) return rule;
  }
  // ADD_FAILURE marks the test as failed but lets it run on, so a value still has to be returned.
  ADD_FAILURE() << "no rule " << id.toStdString();
  return {id, id, [](const SourceTree&) { return QList<Violation>{}; }};
}

// Starts a new line for each violation, so the result can follow a rule's name and colon directly:
// "\n  src/core/card/CardTexts.cpp:2 " and then what was found. An empty list gives an empty
// string.
std::string shown(const QList<Violation>& violations) {
  std::string out;
  for (const Violation& v : violations) {
    out += "\n  " + v.file.toStdString() + ":" + std::to_string(v.line) + " " + v.what.toStdString();
  }
  return out;
}

TEST(Layering, QtWidgetsHeadersAreFound) {
  // Without them the Widgets rules would check nothing.
  const QSet<QString> widgets = layering::installedWidgetsHeaders();
  // These two names stand for the whole set: a class of Qt Widgets and the application class that
  // lives in the same module.
  EXPECT_TRUE(widgets.contains(QStringLiteral("QWidget")));
  EXPECT_TRUE(widgets.contains(QStringLiteral("QApplication")));
  // QObject belongs to Qt Core. Were it in the set, a model that includes <QObject>, as
  // CardModel.h does in the sound tree below, would count as including a Widgets header.
  EXPECT_FALSE(widgets.contains(QStringLiteral("QObject")));
}

TEST(Layering, TheSourcesKeepEveryRule) {
  // DRAVIN_SOURCE_DIR has to expand to a string literal, since QStringLiteral works on literals
  // alone. The paths in the tree start at that root, which is why the small trees below also begin
  // theirs with "src/" or "tests/".
  const SourceTree tree = layering::readTree(QStringLiteral(DRAVIN_SOURCE_DIR),
                                             {QStringLiteral("src"), QStringLiteral("tests"), QStringLiteral("tools"),
                                              QStringLiteral("bench")});
  // An empty tree has no violations, so a wrong root would let every rule pass. The assertion ends
  // the test there, at 400 files or fewer, before any rule is run.
  ASSERT_GT(tree.size(), 400) << "the sources were not found";
  for (const Rule& rule : theRules()) {
    const QList<Violation> violations = rule.check(tree);
    // An expectation rather than an assertion: the loop goes on after a broken rule, and one run
    // lists the violations of them all.
    EXPECT_TRUE(violations.isEmpty()) << rule.name.toStdString() << ":" << shown(violations);
  }
}

// The Linux implementations the root picks, included anywhere else, are each
// found: the rule knows the real ones, not only the small trees' below.
TEST(Layering, TheRootsImplementationsAreFoundAnywhereElse) {
  // Reads src alone, as tests may include the implementations; the sound tree below has one that
  // does.
  SourceTree tree = layering::readTree(QStringLiteral(DRAVIN_SOURCE_DIR), {QStringLiteral("src")});
  QString probe;
  for (const SourceFile& file : tree) {
    // The list of implementations is taken from the root's own header, so the probe follows it as
    // it changes. If no file has this path the probe stays empty, and the headers expected further
    // down are reported as not picked.
    if (file.path != QLatin1String("src/app/DravinApp.h")) continue;
    for (const QString& line : file.text.split(QLatin1Char('\n'))) {
      // Matches the start of the line exactly: an include that is indented or spaced otherwise
      // does not reach the probe. The newline put back keeps one include to a line.
      if (line.startsWith(QLatin1String("#include \"platform/"))) probe += line + QLatin1Char('\n');
    }
  }
  // The probe exists in this list alone and is never written to disk. It repeats the root's
  // includes from a path in the core, where picking an implementation breaks the rule.
  tree.append({QStringLiteral("src/core/capture/Probe.cpp"), probe});
  QSet<QString> picked;
  for (const Violation& v : ruleNamed(QStringLiteral("root-picks")).check(tree)) {
    // The real sources are in the tree as well, so a violation in one of them fails here under its
    // own path.
    EXPECT_EQ(v.file, QStringLiteral("src/core/capture/Probe.cpp"));
    // Takes the text after the last "(" and drops the final character, so a message ending in
    // "(platform/speech/qt/QtSpeechEngine.h)" yields the bare path. This ties the test to the
    // wording of root-picks: its message has to end with the header in parentheses.
    picked.insert(v.what.section(QLatin1Char('('), -1).chopped(1));
  }
  // Kept by hand, and checked one way: each header named must have been picked, while further ones
  // in the set do no harm. When the root stops including one of these, its entry has to go too.
  for (const char* header : {"platform/network/SystemNetworkReachability.h",
                             "platform/secrets/SecretServiceItem.h",
                             "platform/language/Cld2LanguageRecogniser.h", "platform/language/HunspellLemmaTagger.h",
                             "platform/accessibility/atspi/AtspiAccessibility.h",
                             "platform/speech/PocketSphinxRecognition.h", "platform/speech/qt/QtSpeechEngine.h",
                             "platform/autostart/xdg/XdgAutostart.h", "platform/updates/ReleasesPageUpdater.h",
                             "platform/translation/apertium/ApertiumEngine.h",
                             "platform/windowfocus/x11/X11WindowFocus.h"}) {
    EXPECT_TRUE(picked.contains(QString::fromLatin1(header))) << header;
  }
  // Classes of the platform that implement nothing are no choice of the root's.
  for (const char* header : {"platform/defaults/Defaults.h", "platform/instance/SingleInstance.h",
                             "platform/session/CaptureBackEnd.h", "platform/language/SpellingDictionaries.h"}) {
    EXPECT_FALSE(picked.contains(QString::fromLatin1(header))) << header;
  }
}

// Each rule, broken in a small tree of sources: the one file and line that
// breaks it is found.
struct Broken {
  // The id of the rule to run, which must equal a Rule::id; ruleNamed() fails the test for one it
  // does not find.
  const char* rule;
  // Says what the case shows, and appears in the trace of a failure.
  const char* what;
  // The paths matter as much as the texts, since the folders tell the rules which layer a file
  // belongs to.
  SourceTree tree;
  QString file;
  int line;
};

// The table is built at the first call and then shared, so the reference stays good for both tests
// that walk it. A rule may have several cases. A case has to break its own rule exactly once, but
// may break others unnoticed, because only the rule it names is run: the settings window that
// includes the shell in the last no-cycles case also breaks features-apart.
const QList<Broken>& brokenTrees() {
  static const QList<Broken> cases = {
      {"platform-down", "a platform layer includes the core",
       {{"src/platform/keys/Keys.cpp", "#include \"platform/keys/Keys.h\"\n#include \"core/capture/Shortcut.h\"\n"}},
       "src/platform/keys/Keys.cpp", 2},
      {"core-down", "the core includes a view",
       {{"src/core/card/CardTexts.cpp", "#include <QString>\n#include \"app/card/CardView.h\"\n"}},
       "src/core/card/CardTexts.cpp", 2},
      {"records-alone", "a record includes the dictionary's client",
       {{"src/core/notebook/Word.cpp", "#include \"core/notebook/Word.h\"\n#include \"core/api/DictionaryEntry.h\"\n"}},
       "src/core/notebook/Word.cpp", 2},
      {"no-widgets-below", "the core includes a Widgets header",
       {{"src/core/card/CardTexts.h", "#pragma once\n#include <QLabel>\n"}}, "src/core/card/CardTexts.h", 2},
      {"no-widgets-below", "a platform layer includes QtWidgets/",
       {{"src/platform/keys/Keys.h", "#pragma once\n\n#include <QtWidgets/QApplication>\n"}}, "src/platform/keys/Keys.h", 3},
      {"models", "a model includes a Widgets header",
       {{"src/app/card/CardModel.h", "#pragma once\n#include <QObject>\n#include <QWidget>\n"}}, "src/app/card/CardModel.h", 3},
      {"models", "a model reaches a Widgets header through a header of ours",
       {{"src/app/card/CardModel.cpp", "#include \"app/card/CardModel.h\"\n#include \"app/widgets/Palette.h\"\n"},
        {"src/app/card/CardModel.h", "#pragma once\n#include <QObject>\n"},
        {"src/app/widgets/Palette.h", "#pragma once\n#include \"app/widgets/Look.h\"\n"},
        {"src/app/widgets/Look.h", "#pragma once\n#include <QPushButton>\n"}},
       "src/app/card/CardModel.cpp", 2},
      {"features-apart", "the settings window includes the shell",
       {{"src/app/settings/SettingsWindow.cpp",
         "#include \"app/settings/SettingsWindow.h\"\n#include \"app/shell/AboutSection.h\"\n"}},
       "src/app/settings/SettingsWindow.cpp", 2},
      {"features-apart", "a feature includes another feature",
       {{"src/app/card/CardView.cpp", "#include \"app/widgets/Palette.h\"\n#include \"app/traypanel/TrayPanelModel.h\"\n"}},
       "src/app/card/CardView.cpp", 2},
      {"features-apart", "the shared controls include a feature",
       {{"src/app/widgets/SourceBadge.h", "#pragma once\n#include \"app/card/CardModel.h\"\n"}},
       "src/app/widgets/SourceBadge.h", 2},
      {"root-unreached", "the shell reaches for the root",
       {{"src/app/shell/Windows.cpp", "#include \"app/DravinApp.h\"\n"}}, "src/app/shell/Windows.cpp", 1},
      {"no-fakes", "the core includes a fake",
       {{"src/core/capture/SourceReader.cpp", "#include \"platform/clipboard/fake/FakeClipboard.h\"\n"}},
       "src/core/capture/SourceReader.cpp", 1},
      {"root-picks", "the core picks the X11 implementation",
       {{"src/platform/focus/WindowFocus.h",
         "#pragma once\nnamespace dravin {\nclass WindowFocus {\n public:\n  virtual ~WindowFocus() = default;\n"
         "  virtual quint64 focused() const = 0;\n};\n}  // namespace dravin\n"},
        {"src/platform/focus/x11/X11WindowFocus.h",
         "#pragma once\n#include \"platform/focus/WindowFocus.h\"\nnamespace dravin {\n"
         "class X11WindowFocus final : public WindowFocus {\n public:\n  quint64 focused() const override;\n};\n}\n"},
        {"src/core/card/CardPlacement.cpp",
         "#include \"platform/focus/WindowFocus.h\"\n#include \"platform/focus/x11/X11WindowFocus.h\"\n"}},
       "src/core/card/CardPlacement.cpp", 2},
      {"no-cycles", "two platform folders include each other",
       {{"src/platform/keys/Keys.h", "#pragma once\n#include \"platform/session/Road.h\"\n"},
        {"src/platform/session/Road.cpp", "#include \"platform/session/Road.h\"\n#include \"platform/keys/Keys.h\"\n"}},
       "src/platform/session/Road.cpp", 2},
      {"no-cycles", "the shell and the settings include each other",
       {{"src/app/settings/SettingsWindow.cpp", "#include \"app/shell/AboutSection.h\"\n"},
        {"src/app/shell/Windows.h", "#pragma once\n#include \"app/settings/SettingsWindow.h\"\n"}},
       "src/app/shell/Windows.h", 2},
      {"statics-constant", "a function-local static keeps the last owner",
       {{"src/platform/secrets/Item.cpp",
         "namespace dravin {\nvoid forgetStaleConnection() {\n  static QString lastOwner;\n  lastOwner = owner();\n}\n}\n"}},
       "src/platform/secrets/Item.cpp", 3},
      {"statics-constant", "a thread-local cache of break iterators",
       {{"src/platform/language/LemmaTagger.cpp",
         "namespace {\nicu::BreakIterator* wordBreaker(const QString& language) {\n"
         "  if (language.isEmpty()) return nullptr;\n"
         "  thread_local std::map<QString, std::unique_ptr<icu::BreakIterator>> cache;\n  return nullptr;\n}\n}\n"}},
       "src/platform/language/LemmaTagger.cpp", 4},
      {"statics-constant", "a static in a member function defined in its class",
       {{"src/core/api/Client.h",
         "#pragma once\nclass Client {\n public:\n  static Client& shared() {\n    static Client client;\n"
         "    return client;\n  }\n};\n"}},
       "src/core/api/Client.h", 5},
      {"statics-inside", "a constant read once from the configuration",
       {{"src/core/api/DravinAPI.cpp",
         "namespace dravin {\nQUrl DravinAPI::baseURL() {\n  static const QUrl url = baseURLFrom(AppConfig::apiBaseURL());\n"
         "  return url;\n}\n}  // namespace dravin\n"}},
       "src/core/api/DravinAPI.cpp", 3},
      {"statics-inside", "a constant read once from the environment",
       {{"src/platform/config/Paths.cpp",
         "QString home() {\n  static const QString folder = QString::fromUtf8(qgetenv(\"HOME\"));\n  return folder;\n}\n"}},
       "src/platform/config/Paths.cpp", 2},
      {"no-globals", "a counter in an anonymous namespace",
       {{"src/core/review/Tally.cpp", "namespace dravin {\nnamespace {\n\nint launches = 0;\n\n}  // namespace\n}\n"}},
       "src/core/review/Tally.cpp", 4},
      {"no-globals", "a static data member",
       {{"src/core/review/Tally.h",
         "#pragma once\nclass Tally {\n  Q_OBJECT\n public:\n  static int count() { return count_; }\n\n private:\n"
         "  static inline int count_ = 0;\n};\n"}},
       "src/core/review/Tally.h", 8},
      {"no-globals", "a service made with Q_GLOBAL_STATIC",
       {{"src/platform/network/Manager.cpp", "#include <QGlobalStatic>\n\nQ_GLOBAL_STATIC(QNetworkAccessManager, manager)\n"}},
       "src/platform/network/Manager.cpp", 3},
      {"includes-from-root", "an include with ../",
       {{"src/app/shell/Shell.cpp", "#include \"app/shell/Shell.h\"\n#include \"../settings/SettingsWindow.h\"\n"}},
       "src/app/shell/Shell.cpp", 2},
      {"includes-from-root", "a test's include with ../",
       {{"tests/app/shell/ShellTest.cpp", "#include \"../../support/TempDir.h\"\n"}}, "tests/app/shell/ShellTest.cpp", 1},
      {"includes-from-root", "an include from the file's own folder",
       {{"src/app/shell/Shell.cpp", "#include \"app/shell/Shell.h\"\n#include \"Windows.h\"\n"},
        {"src/app/shell/Shell.h", "#pragma once\n"},
        {"src/app/shell/Windows.h", "#pragma once\n"}},
       "src/app/shell/Shell.cpp", 2},
  };
  return cases;
}

TEST(Layering, EachRuleFindsWhereItIsBroken) {
  for (const Broken& c : brokenTrees()) {
    // Names the case in any failure until the end of this turn of the loop; without it the rows
    // could hardly be told apart.
    SCOPED_TRACE(std::string(c.rule) + ": " + c.what);
    const QList<Violation> found = ruleNamed(QString::fromLatin1(c.rule)).check(c.tree);
    // Must be an assertion, since found[0] is read next and an empty list has no such element. It
    // asks for exactly one, so a rule that also reports a harmless line fails too. A failure here
    // ends the whole test, and the cases after it are not run.
    ASSERT_EQ(found.size(), 1) << shown(found);
    EXPECT_EQ(found[0].file, c.file);
    EXPECT_EQ(found[0].line, c.line) << shown(found);
  }
}

// Fails for a rule added to layering::rules() until brokenTrees() has a case with its id. The
// opposite slip, a case whose id no rule has, is caught by ruleNamed() in the test above.
TEST(Layering, EveryRuleHasATreeThatBreaksIt) {
  QSet<QString> broken;
  for (const Broken& c : brokenTrees()) broken.insert(QString::fromLatin1(c.rule));
  for (const Rule& rule : theRules()) EXPECT_TRUE(broken.contains(rule.id)) << rule.name.toStdString();
}

// Code that looks like a break and is none: every rule passes it.
TEST(Layering, SoundCodeBreaksNoRule) {
  // Much of the code here is shaped to mislead a reader that counts braces or looks for "static":
  // braces in initialisers, as in kRows and in names_{...} before a constructor's body, a raw
  // string holding "static int x; { ", an escaped quote as a character, statics inside comments,
  // and a static whose value comes from a lambda with a body of its own. The static member
  // functions and constants in Graphemes.h are no globals either.
  const SourceTree tree = {
      {"src/platform/focus/WindowFocus.h",
       "#pragma once\nnamespace dravin {\nclass WindowFocus {\n public:\n  virtual ~WindowFocus() = default;\n"
       "  virtual quint64 focused() const = 0;\n};\n// Remembers nothing.\nclass NoWindowFocus : public WindowFocus {\n"
       " public:\n  quint64 focused() const override { return 0; }\n};\n}  // namespace dravin\n"},
      {"src/platform/focus/x11/X11WindowFocus.h",
       "#pragma once\n#include \"platform/focus/WindowFocus.h\"\nclass X11WindowFocus : public WindowFocus {};\n"},
      {"src/platform/focus/fake/FakeWindowFocus.h",
       "#pragma once\n#include \"platform/focus/WindowFocus.h\"\nclass FakeWindowFocus : public WindowFocus {};\n"},
      {"src/platform/wayland/DataControl.cpp",
       "#include \"platform/wayland/DataControl.h\"\n#include \"data-control-client-protocol.h\"\n"},
      {"src/platform/wayland/DataControl.h", "#pragma once\n#include \"platform/focus/WindowFocus.h\"\n"},
      {"src/app/DravinApp.h", "#pragma once\n#include \"platform/focus/x11/X11WindowFocus.h\"\n"},
      {"src/app/DravinApp.cpp", "#include \"app/DravinApp.h\"\n#include \"app/shell/Windows.h\"\n"},
      {"src/app/main.cpp", "#include \"app/DravinApp.h\"\n"},
      {"src/app/shell/Windows.h",
       "#pragma once\n#include <QObject>\n#include \"app/settings/SettingsWindow.h\"\n#include \"app/card/CardPresenter.h\"\n"
       "#include \"app/widgets/Palette.h\"\n#include \"app/traypanel/TrayPopup.h\"\n"},
      {"src/app/gallery/Gallery.cpp", "#include \"app/settings/ShortcutRecorder.h\"\n#include \"app/widgets/Palette.h\"\n"},
      {"src/app/card/CardModel.h", "#pragma once\n#include <QObject>\n#include \"core/text/Graphemes.h\"\n"},
      {"src/app/card/CardView.h", "#pragma once\n#include <QWidget>\n#include \"app/card/CardModel.h\"\n"},
      {"src/core/text/Graphemes.h",
       "#pragma once\n#include <QRegularExpression>\n#include \"platform/focus/WindowFocus.h\"\n"
       "#include \"platform/store/Record.h\"\nnamespace dravin {\n"
       "class Graphemes {\n public:\n  static constexpr int kLimit = 3;\n  static const char* const kName;\n"
       "  static Graphemes of(const QString& text);\n  static std::function<void()> factory();\n"
       "  bool operator<(const Graphemes& other) const { return size_ < other.size_; }\n"
       "  Graphemes& operator=(const Graphemes&) = default;\n\n private:\n  int size_ = 0;\n"
       "  std::function<void()> done_ = [] {};\n  QList<int> sizes_{1, 2};\n};\n"
       "inline bool isWord(const QString& text) {\n  static const QRegularExpression word(QStringLiteral(\"\\\\w+\"));\n"
       "  return word.match(text).hasMatch();\n}\n}  // namespace dravin\n"},
      {"src/core/text/Graphemes.cpp",
       "#include \"core/text/Graphemes.h\"\n\n#include <array>\n\nnamespace dravin {\nnamespace {\n\n"
       "const QString kShow = QStringLiteral(\"show\");\nconstexpr int kTable[] = {1, 2, 3};\nenum class Kind { A, B };\n"
       "struct Row {\n  int a;\n  int b;\n};\nconstexpr std::array<Row, 2> kRows{{{1, 2}, {3, 4}}};\n"
       "Q_LOGGING_CATEGORY(lcText, \"kr.kavrosil.dravin.text\")\n\n}  // namespace\n\n"
       "// static int y; in a comment, and /* static int z; */\n"
       "Holder::Holder(int size) : QObject(nullptr), size_{size}, names_{QStringLiteral(\"a\")} {\n"
       "  const auto pattern = QStringLiteral(R\"(static int x; { )\");\n  const int n = static_cast<int>(size);\n"
       "  const char quote = '\\'';\n  connect(this, &Holder::changed, this, [this] {\n"
       "    static const QStringList kinds{\"Word\", \"Capture\"};\n    for (const QString& k : kinds) use(k);\n  });\n"
       "  static const auto* table = [] {\n    auto* map = new QHash<QString, int>;\n    return map;\n  }();\n"
       "  switch (n) {\n    case 1: {\n      break;\n    }\n    default:\n      break;\n  }\n}\n\n"
       "int Holder::count() const { return static_cast<int>(names_.size()); }\n\n}  // namespace dravin\n"},
      {"tests/core/text/GraphemesTest.cpp",
       "#include \"core/text/Graphemes.h\"\n#include \"platform/focus/x11/X11WindowFocus.h\"\n"
       "#include \"platform/focus/fake/FakeWindowFocus.h\"\n#include \"support/TempDir.h\"\n"
       "namespace {\nint calls = 0;\n}\n"},
  };
  // Each rule sees the whole tree, so a file added for the sake of one must keep all the others.
  // The same text can be right or wrong by its place: DravinApp.h may include the X11
  // implementation and main.cpp the root, and a test may include a fake and keep "int calls = 0".
  // The bare include of data-control-client-protocol.h passes as no file of the tree has that
  // name, unlike "Windows.h" in the last broken tree.
  for (const Rule& rule : theRules()) {
    const QList<Violation> found = rule.check(tree);
    EXPECT_TRUE(found.isEmpty()) << rule.name.toStdString() << ":" << shown(found);
  }
}

TEST(Layering, BlankingKeepsTheLinesAndHidesTextAndComments) {
  // Has six braces, each in a different hiding place: a line comment, a block comment, a string, a
  // #define, a raw string with the delimiter x, and a character literal. None belongs to the code,
  // so a single brace left over shows which kind was not blanked.
  const QString text = QStringLiteral("int a; // b {\n/* c\n } */ const char* d = \"{ e\";\n#define F {\nR\"x(g })x\" '}'\n");
  const QString code = layering::blanked(text);
  // Equal length means that an offset in the blanked code is the same offset in the text.
  ASSERT_EQ(code.size(), text.size());
  // Five newlines go in, one of them within the block comment; losing that one would shift the
  // line number of everything after it.
  EXPECT_EQ(code.count(QLatin1Char('\n')), text.count(QLatin1Char('\n')));
  EXPECT_FALSE(code.contains(QLatin1Char('{')));
  EXPECT_FALSE(code.contains(QLatin1Char('}')));
  // Code that shares its line with a comment has to survive, both before one, as here, and after
  // one, as in the next check, where the block comment ends on the line that declares d.
  EXPECT_TRUE(code.startsWith(QLatin1String("int a;")));
  EXPECT_TRUE(code.contains(QLatin1String("const char* d =")));
}

}  // namespace
}  // namespace dravin
