/*
 * Turns the program's arguments into one action with its value. The scan goes from left to right,
 * and the first argument that names an action, or is not understood, decides; options meant for Qt
 * or the developer switches are stepped over together with their values. When no argument decides,
 * the result is the default action, Run.
 */
#include "app/commandline/CommandLine.h"

namespace dravin {

namespace {

// Qt's options that take a value, as QGuiApplication reads them.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("-platform"),    QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
    QStringLiteral("-plugin"),      QStringLiteral("-qwindowgeometry"),    QStringLiteral("-geometry"),
    QStringLiteral("-qwindowtitle"), QStringLiteral("-title"),             QStringLiteral("-qwindowicon"),
    QStringLiteral("-icon"),        QStringLiteral("-display"),            QStringLiteral("-name"),
    QStringLiteral("-style"),       QStringLiteral("-stylesheet"),         QStringLiteral("-session"),
    QStringLiteral("-widgetcount"), QStringLiteral("-qmljsdebugger"),
};
const QStringList kQtFlags = {QStringLiteral("-reverse"), QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                              QStringLiteral("-sync"), QStringLiteral("-testability")};

// `--platform=xcb` loses `=xcb`, then one dash, and is looked up as `-platform`.
QString optionName(const QString& argument) {
  // Qt reads "--platform" as "-platform" too.
  QString name = argument.section(QLatin1Char('='), 0, 0);
  if (name.startsWith(QLatin1String("--"))) name.remove(0, 1);
  return name;
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments, bool developer) {
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) return {Action::Help, {}};
    if (argument == QLatin1String("--version")) return {Action::Version, {}};
    // The prefix `--capture=` is 10 characters long, so `mid(10)` leaves just the value; it may be
    // empty and is not checked here.
    if (argument.startsWith(QLatin1String("--capture="))) return {Action::Capture, argument.mid(10)};
    // The sign-in's way back, opened by the desktop with our address scheme.
    if (argument.startsWith(QLatin1String("dravin-mac:")) && !argument.contains(QLatin1Char('\n'))) {
      return {Action::Callback, argument};
    }
    // Bare words are not accepted, and an address with a line break, passed over above, ends here
    // as well.
    if (!argument.startsWith(QLatin1Char('-'))) return {Action::Unknown, argument};
    const QString name = optionName(argument);
    if (kQtFlags.contains(name)) continue;
    if (kQtOptionsWithValue.contains(name)) {
      // A value after `=` is part of this argument. Otherwise the next argument is the value and
      // has to be skipped, or it would be judged as an argument of its own: in `-platform xcb`,
      // `xcb` would come out as Unknown. If nothing follows, the loop just ends.
      if (!argument.contains(QLatin1Char('='))) ++i;
      continue;
    }
    // Where `developer` is false, such a switch falls through to Unknown.
    if (developer && argument.startsWith(QLatin1String("-dravin-mac-"))) {
      ++i;  // its value, read by the developer switches
      continue;
    }
    return {Action::Unknown, argument};
  }
  return {};
}

QString CommandLine::usage(bool developer) {
  QString text = QStringLiteral(
      "Usage: dravin [option]\n"
      "Dravin: select text in any application and press Ctrl+C twice to look it up.\n"
      "\n"
      "  --help                    print this text and end\n"
      "  --version                 print the version and end\n"
      "  --capture=<key>:<mods>    ask the running Dravin to capture the selection\n"
      "                            (run by the desktop's keyboard shortcut)\n");
  if (developer) {
    text += QStringLiteral(
        "\n"
        "Developer switches (this build reads them; each also in the defaults file):\n"
        "  -dravin-mac-signin YES    -dravin-mac-scroll bottom|top  -dravin-mac-bubble YES\n"
        "  -dravin-mac-window-width <px>   -dravin-mac-window-height <px>\n"
        "  -dravin-mac-show <page>   -dravin-mac-word <text>     -dravin-mac-new <text>\n"
        "  -dravin-mac-open <title>  -dravin-mac-panel <text>    -dravin-mac-read <link>\n"
        "  -dravin-mac-lookup <text> -dravin-mac-url <address>   -dravin-mac-sentence <text>\n"
        "  -dravin-mac-save YES      -dravin-mac-ax-probe <app>  -dravin-mac-ax-title <title>\n"
        "  -dravin-mac-ax-close YES\n");
  }
  return text;
}

}  // namespace dravin
