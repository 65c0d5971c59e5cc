// A small Qt application for the capture road's tests: one window titled
// as asked, holding a text with a part of it selected, exposed on the
// accessibility bus. Prints "ready" once shown. Options besides --title,
// --text, --file, --select and --name:
// "--primary" offers the selection as PRIMARY, as an editor does when the
// learner selects with the mouse;
// "--tabs" puts the editor, inside a frame, on the second page of a tab
// widget: Qt marks the current tab focused too;
// "--no-tree" keeps the application off the accessibility bus.
// Commands on standard input:
// "own-clipboard" puts a clipboard of three formats up, takes PRIMARY, and
// answers "owned";
// "select <word>" selects again; "collapse" moves the caret to the end, so
// nothing is selected any more (PRIMARY stays this application's), and
// answers "collapsed"; "quit".
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

bool hasFlag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (QByteArrayView(argv[i]) == flag) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (hasFlag(argc, argv, "--no-tree")) {
    // No session bus, no accessibility bus: nothing of it is exposed.
    qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/dravin-no-bus");
  } else {
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  }
  const bool primary = hasFlag(argc, argv, "--primary");
  const bool tabs = hasFlag(argc, argv, "--tabs");
  // Named before the application exists: the accessibility bus learns the
  // name when the application registers.
  for (int i = 1; i + 1 < argc; ++i) {
    if (QByteArrayView(argv[i]) == "--name") QCoreApplication::setApplicationName(QString::fromUtf8(argv[i + 1]));
  }
  QApplication app(argc, argv);
  QString title = QStringLiteral("Qt Target");
  QString text;
  QString select;
  const QString name = QCoreApplication::applicationName();
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--title")) title = args[i + 1];
    if (args[i] == QLatin1String("--text")) text = args[i + 1];
    if (args[i] == QLatin1String("--select")) select = args[i + 1];
    if (args[i] == QLatin1String("--file")) {
      QFile f(args[i + 1]);
      if (f.open(QIODevice::ReadOnly)) text = QString::fromUtf8(f.readAll());
    }
  }
  QApplication::setApplicationDisplayName(name);

  QWidget window;
  window.setWindowTitle(title);
  window.resize(600, 400);
  auto* layout = new QVBoxLayout(&window);
  auto* editor = new QPlainTextEdit;
  if (tabs) {
    // The editor sits below its page and a frame, deeper than the tabs.
    auto* pages = new QTabWidget;
    auto* page = new QWidget;
    auto* frame = new QFrame(page);
    (new QVBoxLayout(page))->addWidget(frame);
    (new QVBoxLayout(frame))->addWidget(editor);
    pages->addTab(new QWidget, QStringLiteral("Outline"));
    pages->addTab(page, QStringLiteral("Text"));
    pages->setCurrentIndex(1);
    layout->addWidget(pages);
  } else {
    layout->addWidget(editor);
  }
  QPlainTextEdit& edit = *editor;
  edit.setPlainText(text);
  auto selectWord = [&](const QString& word) {
    const qsizetype at = text.indexOf(word);
    if (at < 0) return;
    QTextCursor cursor(edit.document());
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + word.size()), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    if (primary) QGuiApplication::clipboard()->setText(word, QClipboard::Selection);
  };
  if (!select.isEmpty()) selectWord(select);
  window.show();
  edit.setFocus();

  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) {
      app.quit();
      return;
    }
    const QString command = QString::fromUtf8(line).trimmed();
    if (command == QLatin1String("own-clipboard")) {
      auto* mime = new QMimeData;
      mime->setData(QStringLiteral("text/plain"), QByteArray("the learner's own clipboard"));
      mime->setData(QStringLiteral("text/html"), QByteArray("<b>the learner's</b> own clipboard"));
      mime->setData(QStringLiteral("application/x-dravin-sample"), QByteArray("\x01\x02\x00\xff binary", 11));
      QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
      // PRIMARY too: no other window's selection is then the current one.
      QGuiApplication::clipboard()->setText(QStringLiteral("the owner's selection"), QClipboard::Selection);
      std::printf("owned\n");
      std::fflush(stdout);
    } else if (command.startsWith(QLatin1String("select "))) {
      selectWord(command.mid(7));
      std::printf("selected\n");
      std::fflush(stdout);
    } else if (command == QLatin1String("collapse")) {
      QTextCursor cursor = edit.textCursor();
      cursor.movePosition(QTextCursor::End);
      edit.setTextCursor(cursor);
      std::printf("collapsed\n");
      std::fflush(stdout);
    } else if (command == QLatin1String("quit")) {
      app.quit();
    }
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
