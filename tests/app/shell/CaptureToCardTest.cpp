/*
 * Follows a capture from the shortcut to the card, with a real source reader over fake
 * accessibility and clipboard. Each test prepares the clipboard, calls capture, and then looks at
 * the cards, the copies sent and the main window. The road can end in a card, in its ignored
 * signal or in the main window coming forward, and capture waits for whichever comes first.
 */
#include "app/shell/CaptureToCard.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "core/capture/SourceReader.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"

namespace dravin {
namespace {

// The road from the capture shortcut to the card over a real reader: an
// editor in front whose field shows no selection to accessibility, so the
// clipboard is what the reader reads.
class CaptureToCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Application app{4242, QStringLiteral("Editor"), QStringLiteral("org.example.Editor"),
                          QStringLiteral("Editor"), 77};
    // The field gets no selection, which leaves the clipboard as the reader's source in these
    // tests.
    window = FakeElement::make(QStringLiteral("frame"));
    window->title = QStringLiteral("notes.txt - Editor");
    field = window->add(FakeElement::make(QStringLiteral("text")));
    accessibility.front = app;
    accessibility.apps = {{app, field, window, {window}, QStringLiteral("notes.txt - Editor")}};
    // A synthesised copy copies what the field holds.
    clipboard.onCopy = [](FakeClipboard& c) { c.copy(QStringLiteral("copied by us"), 900); };
  }

  // Fires the shortcut and waits for the road's end: a card or nothing.
  void capture(bool copied, std::optional<quint32> pairStart = std::nullopt) {
    // Listening starts before the lookup, so an ignored signal sent at once is not missed.
    QSignalSpy ignored(&road, &CaptureToCard::ignored);
    road.lookUpSelection(copied, pairStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cards.empty() || ignored.count() > 0 || mainWindowOpened > 0; }, 10000));
    // A short extra wait gives a second, unwanted card the time to turn up and fail the count.
    QTest::qWait(20);
  }

  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  // Members are built in the order they are declared, so the reader comes after its two fakes and
  // the road after the reader.
  SourceReader reader{accessibility, clipboard};
  std::shared_ptr<FakeElement> window;
  std::shared_ptr<FakeElement> field;
  bool signInNeeded = false;
  int mainWindowOpened = 0;
  std::vector<Selection> cards;
  // The callbacks read the fixture's fields when they are called, so a test may still set
  // signInNeeded after the road is built.
  CaptureToCard road{reader, CaptureToCard::Actions{[this] { return signInNeeded; }, [this] { ++mainWindowOpened; },
                                                    [this](const Selection& s) { cards.push_back(s); }}};
};

TEST_F(CaptureToCardTest, AfterTheLearnersDoubleCopyTheirCopyIsReadAndNoneIsSent) {
  clipboard.copy(QStringLiteral("Straßenbahn"), 200);
  // The copy is stamped 200 and the pair of presses began at 150, so the clipboard's text is newer
  // than the first press and counts as the learner's.
  capture(true, 150);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].text, QStringLiteral("Straßenbahn"));
  EXPECT_EQ(clipboard.copiesSent, 0) << "the learner's own Ctrl+C copied it";
}

TEST_F(CaptureToCardTest, AfterAOnePressShortcutACopyIsSent) {
  // Nothing was copied beforehand, so the reader has to send a copy itself, and the fake answers
  // it with its own text.
  capture(false);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(clipboard.copiesSent, 1);
  EXPECT_EQ(cards[0].text, QStringLiteral("copied by us"));
}

TEST_F(CaptureToCardTest, ALinkOpensNoCard) {
  for (const char* link : {"https://example.com/page", "http://example.com", "www.example.com/a"}) {
    SCOPED_TRACE(link);
    // Emptied in each round, so a card from one link cannot hide behind another.
    cards.clear();
    clipboard.copy(QString::fromLatin1(link), 300);
    capture(true, 250);
    EXPECT_TRUE(cards.empty());
  }
  clipboard.copy(QStringLiteral("e.g. a word"), 400);
  // The dots alone must not make this a link, so the same road now ends in a card.
  capture(true, 350);
  EXPECT_EQ(cards.size(), 1u) << "a text with a dot is no link";
}

TEST_F(CaptureToCardTest, WhileSignInIsNeededTheMainWindowComesForwardAndNothingIsRead) {
  signInNeeded = true;
  clipboard.copy(QStringLiteral("house"), 200);
  capture(true, 150);
  EXPECT_EQ(mainWindowOpened, 1);
  EXPECT_TRUE(cards.empty());
  // The sign-in question comes before any reading, even though the clipboard already holds a word.
  EXPECT_TRUE(accessibility.enabled.isEmpty()) << "no application was asked for its selection";
}

}  // namespace
}  // namespace dravin
