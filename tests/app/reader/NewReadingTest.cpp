/*
 * Drives the new-reading dialog from end to end, over a notebook on a real file and an API double.
 * A test opens a view for a request, acts through its widgets or its model, and waits until the
 * model hands a finished reading to onMade, which stores it in made. Making runs asynchronously,
 * so results are checked only after a wait with a time limit. The requests counted at the double
 * show when the network was used and when it was not.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/reader/NewReadingModel.h"
#include "app/reader/NewReadingView.h"
#include "core/notebookstore/Store.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadingService.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/documents/fake/FakeDocumentReader.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "support/ReadingNotebook.h"
#include "support/DesktopTarget.h"
#include "support/Services.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;
using Mode = NewReadingModel::Mode;

// The paragraphs are numbered so that no two are alike, and a blank line parts each from the next.
QString story() {
  QStringList out;
  for (int i = 1; i <= 6; ++i) {
    out << QStringLiteral("Paragraph %1 tells how the wheel of the mill turned all day while the river rose.").arg(i);
  }
  return out.join(QStringLiteral("\n\n"));
}

// The dialog over a notebook on a real file and the API double.
class NewReadingTest : public ::testing::Test, protected test::ReadingNotebook {
 protected:
  // kLink is declared further down but already has its value here, because member initialisers run
  // before the constructor body.
  NewReadingTest() {
    api.page(kLink, test::ApiServer::Page{.title = QStringLiteral("The Mill"), .text = story(),
                                          .site = QStringLiteral("Example News")});
  }
  // Without this the views would outlive made, since members are destroyed in reverse order of
  // declaration, and onMade writes to made.
  ~NewReadingTest() override { views.clear(); }
  // The returned reference stays good when a test opens a second dialog: the vector may move its
  // pointers as it grows, but not the views they point to.
  NewReadingView& open(const NewReadingRequest& request) {
    // The fixture keeps no pointer to the model; tests reach it through view.model().
    auto* model = new NewReadingModel(
        request, NewReadingModel::Services{service, makerServices(), documents, services.learnerLanguage});
    // Set before the view exists, so that a request which starts making on opening can't finish
    // unrecorded.
    model->onMade = [this](const store::Ref<StoredReading>& reading) { made.push_back(reading); };
    views.push_back(std::make_unique<NewReadingView>(model));
    views.back()->show();
    return *views.back();
  }
  // Counts the preview calls among all requests the double has received. The path is matched by
  // its end only, so whatever stands before v1 does not matter.
  int previews() {
    int n = 0;
    for (const auto& r : api.http().requests()) {
      n += QString::fromStdString(r.path).endsWith(QLatin1String("v1/preview")) ? 1 : 0;
    }
    return n;
  }

  const QString kLink = QStringLiteral("https://example.org/mill");
  FakeDocumentReader documents;
  std::vector<std::unique_ptr<NewReadingView>> views;
  std::vector<store::Ref<StoredReading>> made;
};

TEST_F(NewReadingTest, ALinkIsPreviewedOnceItRestsAndStartedMakesAndOpensTheReading) {
  NewReadingView& view = open(NewReadingRequest::blank());
  EXPECT_EQ(view.model().mode(), Mode::Link);
  // Typing: each change restarts the wait; only the last link is asked.
  QTest::keyClicks(view.linkField(), QStringLiteral("https://example.org/mi"));
  // This pause has to be shorter than the model's wait. The link ending in "mi" is then still
  // unsent when "ll" arrives and starts the wait anew.
  QTest::qWait(300);
  QTest::keyClicks(view.linkField(), QStringLiteral("ll"));
  EXPECT_EQ(previews(), 0);
  ASSERT_TRUE(test::waitUntil([&] { return view.model().preview().has_value(); }, 5000));
  // Two here would mean that the half-typed link was asked as well.
  EXPECT_EQ(previews(), 1);
  EXPECT_TRUE(view.previewLabel()->text().startsWith(QStringLiteral("The Mill")));

  // Return in the field starts the making. The steps have to show at once, so they are checked
  // before any wait.
  QTest::keyClick(view.linkField(), Qt::Key_Return);
  EXPECT_TRUE(view.showsSteps());
  ASSERT_TRUE(test::waitUntil([&] { return !made.empty(); }, 20'000))
      << view.model().failure().value_or(QString()).toStdString() << " making " << view.model().making()
      << " step " << view.model().maker().step();
  EXPECT_EQ(made.front()->title, QStringLiteral("The Mill"));
  // The two typed pieces join to kLink, the address the double has a page for.
  EXPECT_EQ(made.front()->sourceURL, kLink);
  EXPECT_TRUE(made.front()->targetLevelRaw.has_value());
}

TEST_F(NewReadingTest, AStartedLinkRequestMakesAtOnceAndAFailureKeepsWhatWasTyped) {
  // The fault has to be in place before open(), because the true passed with the link starts the
  // making as soon as the dialog opens.
  api.failRead(test::ApiServer::ReadFault{.status = 404, .code = QStringLiteral("unreachable")});
  NewReadingView& view = open(NewReadingRequest::forLink(kLink, true));
  EXPECT_TRUE(view.model().making());
  ASSERT_TRUE(test::waitUntil([&] { return !view.model().making(); }, 20'000));
  // After a failure the dialog is ready for another try: nothing was reported as made, the reason
  // is shown, the steps are gone and the link is still in its field.
  EXPECT_TRUE(made.empty());
  ASSERT_TRUE(view.model().failure());
  EXPECT_FALSE(view.failureLabel()->text().isEmpty());
  EXPECT_FALSE(view.showsSteps());
  EXPECT_EQ(view.linkField()->text(), kLink);
  // Not a link: one line, nothing sent.
  const size_t sent = api.requestCount();
  view.linkField()->clear();
  QTest::keyClicks(view.linkField(), QStringLiteral("ftp://example.org/x"));
  // The address is well formed but has a scheme the model does not take. It is refused inside
  // start(), so the failure can be read without a wait.
  view.model().start();
  EXPECT_EQ(view.model().failure(), QString::fromLatin1(NewReadingModel::kNotALink));
  EXPECT_EQ(api.requestCount(), sent);
}

TEST_F(NewReadingTest, PastedTextAndFilesBecomeReadings) {
  NewReadingRequest text;
  text.kind = NewReadingRequest::Kind::Text;
  text.text = story();
  NewReadingView& pasted = open(text);
  EXPECT_EQ(pasted.model().mode(), Mode::Text);
  EXPECT_EQ(pasted.textField()->toPlainText(), text.text);
  pasted.titleField()->setText(QStringLiteral("Die Mühle"));
  // setText() does not emit textEdited, which Qt sends only for edits by the user, so the signal
  // is sent by hand to make the title count as typed.
  emit pasted.titleField()->textEdited(pasted.titleField()->text());
  pasted.model().start();
  ASSERT_TRUE(test::waitUntil([&] { return made.size() == 1; }, 20'000));
  EXPECT_EQ(made.back()->title, QStringLiteral("Die Mühle"));

  // A file of an unknown kind is refused; a text file is read and made.
  NewReadingRequest file;
  file.kind = NewReadingRequest::Kind::File;
  const QString odd = dir.path(QStringLiteral("notes.bin"));
  {
    // The inner block closes the file, and so writes out its bytes, before the dialog is given its
    // path.
    QFile f(odd);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is passed because the data begins with a zero byte, where a plain C string would
    // end.
    f.write(QByteArray("\x00\x01\x02\x03PK", 6));
  }
  file.file = QUrl::fromLocalFile(odd);
  NewReadingView& chosen = open(file);
  // The refusal is there as soon as the dialog is open, with no start() and no wait.
  EXPECT_EQ(chosen.model().failure(), QString::fromLatin1(NewReadingModel::kNotAFile));
  EXPECT_FALSE(chosen.model().canStart());
  const QString notes = dir.path(QStringLiteral("notes.txt"));
  {
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(story().toUtf8());
  }
  // The fake reader gets its text under the same path that setFile() receives next.
  documents.add(notes, DocumentText{QStringLiteral("notes"), story()});
  chosen.model().setFile(notes);
  // Choosing a file that can be read clears the refusal left by the earlier one in the same
  // dialog.
  EXPECT_FALSE(chosen.model().failure());
  EXPECT_EQ(chosen.fileLabel()->text(), QStringLiteral("notes.txt"));
  chosen.model().start();
  // made is shared by both dialogs, so the pasted reading is the first entry and this one the
  // second.
  ASSERT_TRUE(test::waitUntil([&] { return made.size() == 2; }, 20'000));
  EXPECT_EQ(made.back()->fileTypeRaw, QStringLiteral("txt"));
}

}  // namespace
}  // namespace dravin
