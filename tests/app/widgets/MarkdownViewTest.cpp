/*
 * Checks that MarkdownView shows untrusted text without fetching images, opens only web links and
 * only after a second step, and stays quick on input that is costly to lay out. The helpers
 * observe effects outside the view: one takes the desktop's place as URL handler, one notices
 * whether a named pipe is opened, and others search the laid-out document for images and links. A
 * click goes first to the link row, which shows the address, and only the row's button opens it.
 * The views are shown or drawn where loading or positions matter, since a document that was never
 * laid out would prove little.
 */
#include "app/widgets/MarkdownView.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"
#include "support/EventLoopGap.h"
#include "support/HostileAnswers.h"

namespace dravin {
namespace {

// Stands where the desktop's browser would: what QDesktopServices was asked
// to open.
class OpenedUrls : public QObject {
  Q_OBJECT

 public:
  // URL handlers are registered for the whole process and call the slot by its name, which is why
  // the class needs Q_OBJECT and the moc include at the end. The destructor has to take them away
  // again, or later calls would go to a dead object.
  OpenedUrls() {
    for (const char* scheme : {"http", "https", "file", "data", "javascript", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~OpenedUrls() override {
    for (const char* scheme : {"http", "https", "file", "data", "javascript", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QList<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls << url; }
};

// Notes whether anyone opened the named pipe for reading while it lives: a
// reader that opens it blocks until a writer comes, so the watcher writes
// nothing and closes, which ends that reader's wait as well.
class PipeWatch {
 public:
  // The thread is started in the body, after all members have been initialised, because it reads
  // path_ and both flags from its first turn.
  explicit PipeWatch(QByteArray path) : path_(std::move(path)) {
    thread_ = std::thread([this] {
      while (!stop_) {
        // Opening a pipe for writing with O_NONBLOCK fails while nobody has it open for reading. A
        // valid descriptor therefore means that a reader is there.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~PipeWatch() { stopped(); }
  // Joins before reading the result, so no late turn of the thread is missed. It may be called
  // again, as the destructor does: by then the thread is no longer joinable.
  bool stopped() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return opened_;
  }

 private:
  QByteArray path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

MarkdownView::Look look() { return {Typography::sans(15), Palette::ink(), Palette::blue(), 3}; }

// Every image object and object replacement character in the document.
int imageObjects(const QTextDocument& document) {
  // An ordinary image is counted twice, once as its replacement character and once by its format.
  // Only a count of zero has a clear meaning.
  int count = document.toPlainText().count(QChar::ObjectReplacementCharacter);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) ++count;
  return count;
}

// The middle of the first run that links to `href`, in the text's viewport.
std::optional<QPoint> linkAt(QTextBrowser& text, const QString& href) {
  QTextDocument* document = text.document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() != href) continue;
      // The middle of the run keeps the click clear of the link's edges. cursorRect() answers in
      // viewport coordinates, which is what click() needs.
      QTextCursor cursor(document);
      cursor.setPosition(fragment.position() + fragment.length() / 2);
      return text.cursorRect(cursor).center();
    }
  return std::nullopt;
}

void click(QTextBrowser& text, QPoint at) {
  // Mouse events of a scroll area arrive at its viewport, not at the text widget itself.
  QTest::mousePress(text.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(text.viewport(), Qt::LeftButton, {}, at);
}

TEST(MarkdownView, NoImageIsLoadedOrDrawnWhateverItsAddress) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // The addresses are picked so that loading would show: /dev/zero never ends, and a pipe without
  // a writer blocks its reader. They are written as URLs, as bare paths and as raw HTML, since
  // each form takes its own way through the parser.
  const QString answers[] = {
      QStringLiteral("Before ![](file:///etc/hostname) after"),
      QStringLiteral("![](file:///dev/zero)"),
      QStringLiteral("![](/dev/zero)"),
      QStringLiteral("![](file://%1)").arg(pipe),
      QStringLiteral("![](%1)").arg(pipe),
      QStringLiteral("![](data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==)"),
      QStringLiteral("![remote](https://127.0.0.1:9/picture.png)"),
      QStringLiteral("<img src=\"file:///etc/hostname\">"),
  };
  for (const QString& answer : answers) {
    // Made before the view, so that the pipe is being watched from the moment the text is parsed.
    PipeWatch watch(QFile::encodeName(pipe));
    MarkdownView view(answer, look());
    view.resize(320, 200);
    view.show();
    // Grabbing renders the view, which forces the layout and drawing during which an image would
    // be asked for.
    view.grab();
    QTextDocument& document = *view.text()->document();
    EXPECT_EQ(imageObjects(document), 0) << answer.toStdString();
    EXPECT_FALSE(watch.stopped()) << "the pipe was opened: " << answer.toStdString();
  }
  // Asks the document directly, so that the refusal is shown to lie in resource loading too, and
  // not only in the Markdown having been stripped of images.
  MarkdownView view(QStringLiteral("text"), look());
  for (const char* url : {"file:///etc/hostname", "/etc/hostname", "data:text/plain,x", "qrc:/symbols/xmark.svg",
                          "https://example.com/a.png"})
    EXPECT_FALSE(view.text()->document()->resource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(url))).isValid())
        << url;
}

TEST(MarkdownView, ALinkShowsItsAddressBeforeItOpens) {
  OpenedUrls opened;
  // U+202E turns the direction of the text after it, which would make a file name read as
  // something else. It has to be gone from the label, while the link itself still works.
  MarkdownView view(QStringLiteral("See [report\u202Efdp.exe](https://example.com/report) or [this](file:///etc/passwd)."),
                    look());
  view.resize(320, 200);
  view.show();
  // Link positions and isVisible() mean something only once the window is really on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_FALSE(view.text()->toPlainText().contains(QChar(0x202E)));
  EXPECT_FALSE(view.linkRow()->isVisible());

  EXPECT_FALSE(linkAt(*view.text(), QStringLiteral("file:///etc/passwd"))) << "not a link";
  const auto at = linkAt(*view.text(), QStringLiteral("https://example.com/report"));
  ASSERT_TRUE(at);
  click(*view.text(), *at);
  EXPECT_TRUE(view.linkRow()->isVisible());
  EXPECT_EQ(view.linkAddress()->text(), QStringLiteral("https://example.com/report"));
  EXPECT_TRUE(opened.urls.isEmpty()) << "nothing opens on the click itself";

  view.openButton()->click();
  EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.com/report"))});
  EXPECT_FALSE(view.linkRow()->isVisible());

  // Whatever reaches the link row, only a web page opens.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "data:text/html,x", "mailto:a@example.com"}) {
    // Sends the signal by hand, past the step that refused to make a link of such an address, so
    // the row's own check is what is tested here.
    emit view.text()->anchorClicked(QUrl(QString::fromLatin1(url)));
    view.openButton()->click();
  }
  EXPECT_EQ(opened.urls.size(), 1) << opened.urls.last().toString().toStdString();
}

TEST(MarkdownView, AnOverrideInTheAddressIsRemovedToo) {
  MarkdownView view(QStringLiteral("x"), look());
  view.resize(600, 100);
  // %E2%80%AE is U+202E in percent-encoded UTF-8, which would come back as the character itself if
  // the address were decoded for display.
  view.showLink(QUrl(QStringLiteral("https://example.com/a%E2%80%AEfdp.exe")));
  EXPECT_FALSE(view.linkAddress()->text().contains(QChar(0x202E)));
  EXPECT_FALSE(view.linkAddress()->toolTip().contains(QChar(0x202E)));
}

// Each answer that froze the card for seconds to minutes, made into a view,
// laid out and drawn, is cut so that no turn of the event loop comes near
// that: a bound for this instrumented build (the 50 ms target is met in
// bench_markdown).
TEST(MarkdownView, AHostileAnswerIsLaidOutWithinAShortTurn) {
  for (const auto& [name, answer] : test::hostileAnswers()) {
    SCOPED_TRACE(name);
    // Declared before the view's unique_ptr, so the view is destroyed first and leaves its parent.
    // The other way round, the parent would delete it and the pointer would do so again.
    QWidget holder;
    holder.resize(340, 400);
    holder.show();
    std::unique_ptr<MarkdownView> view;
    test::EventLoopGap gap;
    // The work runs from a timer so that it falls inside a turn of the event loop, which is what
    // the gap measures. The answer is captured by a copy of its own because a structured binding
    // cannot be captured directly in C++17.
    QTimer::singleShot(0, &holder, [&, answer = answer] {
      MarkdownView::Look wide = look();
      wide.width = 320;
      view = std::make_unique<MarkdownView>(answer, wide, &holder);
      view->setFixedHeight(view->heightForWidth(320));
      view->show();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return view != nullptr; }, 10000));
    view->repaint();
    QTest::qWait(20);
    const auto longest = gap.longest();
    std::printf("%s: longest turn %.1f ms of work\n", name, longest.count() / 1000.0);
    EXPECT_LT(longest, std::chrono::milliseconds(400));
    // The time limit holds because the text is cut, so the length of the document is checked as
    // well.
    EXPECT_LT(view->text()->document()->characterCount(), 20'000);
  }
}

TEST(MarkdownView, AsTallAsItsTextAtItsWidth) {
  MarkdownView shortText(QStringLiteral("One line."), look());
  QString paragraphs;
  for (int i = 0; i < 12; ++i) paragraphs += QStringLiteral("A paragraph of a few words that wraps at this width.\n\n");
  MarkdownView longText(paragraphs, look());
  // Twelve paragraphs against one line: the factor of 10 leaves room for margins but would catch a
  // height that ignores the text. Half the width has to give more lines, and so more height.
  EXPECT_GT(longText.heightForWidth(300), 10 * shortText.heightForWidth(300));
  EXPECT_GT(longText.heightForWidth(150), longText.heightForWidth(300));
}

}  // namespace
}  // namespace dravin

#include "MarkdownViewTest.moc"
