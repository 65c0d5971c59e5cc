#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <functional>

#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "support/ApiServer.h"
#include "support/DesktopTarget.h"
#include "support/DravinProcess.h"
#include "support/Services.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

QByteArray xdotool(const QStringList& arguments) { return test::runTool(QStringLiteral("xdotool"), arguments); }

quint64 focusedWindow() { return xdotool({QStringLiteral("getwindowfocus")}).trimmed().toULongLong(); }

// The visible card window, 0 when none is shown.
quint64 cardWindow() {
  const QByteArray found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^Dravin card$")});
  return found.split('\n').first().trimmed().toULongLong();
}

// A learner of English with Spanish meanings runs Dravin, reads in another
// application and captures a word with a double Ctrl+C.
class CardRoadDesktopTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::setAccessibilityBus(true));
    // The server's entry for the word, in Spanish.
    QFile fixture(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/support/fixtures/define/apple-en-ko.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QJsonObject entry = QJsonDocument::fromJson(fixture.readAll()).object().value(QStringLiteral("entry")).toObject();
    entry.insert(QStringLiteral("meaning"), QStringLiteral("manzana, la fruta del manzano"));
    api.define(QStringLiteral("apple"), QStringLiteral("en"), QStringLiteral("es"), entry);
    {
      Defaults chosen(home.path(QStringLiteral("config/Dravin/defaults.json")));
      chosen.setText(QStringLiteral("dravin.captureLanguage"), QStringLiteral("en-US"));
      chosen.setText(QStringLiteral("dravin.definitionLanguage"), QStringLiteral("es"));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path(QStringLiteral("cache")));
    env.insert(QStringLiteral("DravinAPIBaseURL"), api.url().toString());
    env.remove(QStringLiteral("DravinAnalyticsKey"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(DRAVIN_EXECUTABLE), {});
    ASSERT_TRUE(app.waitForStarted());
    // The start window is up once the notebook is open and the road started.
    ASSERT_TRUE(test::waitUntil([this] {
      return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                       QString::number(app.processId())})
                  .trimmed()
                  .isEmpty();
    }));

    const QStringList arguments{QStringLiteral("--title"),  QStringLiteral("Fruit notes"),
                                QStringLiteral("--text"),   QStringLiteral("An apple a day keeps the doctor away."),
                                QStringLiteral("--select"), QStringLiteral("apple"),
                                QStringLiteral("--name"),   QStringLiteral("FruitNotes")};
    target = QByteArray(GetParam()) == "GTK" ? test::DesktopTarget::gtk(arguments) : test::DesktopTarget::qt(arguments);
    ASSERT_TRUE(target && target->waitReady() && target->focus());
  }

  void TearDown() override {
    if (app.state() != QProcess::NotRunning) {
      app.kill();
      app.waitForFinished();
    }
  }

  // Points at the target window and presses Ctrl+C twice.
  quint64 doubleCopy() {
    const QRect window = test::windowGeometry(target->window());
    pointer = window.topLeft() + QPoint(60, 60);
    xdotool({QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y())});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")});
    quint64 card = 0;
    test::waitUntil([&] { return (card = cardWindow()) != 0; });
    return card;
  }

  test::TempDir home;
  test::ApiServer api;
  QProcess app;
  std::unique_ptr<test::DesktopTarget> target;
  QPoint pointer;
};

TEST_P(CardRoadDesktopTest, ADoubleCopyShowsTheCardReturnSavesAndEscapeGoesBack) {
  const quint64 card = doubleCopy();
  ASSERT_NE(card, 0u) << "no card appeared";
  EXPECT_TRUE(test::waitUntil([&] { return focusedWindow() == card; })) << "the card has the keyboard";
  const QRect placed = test::windowGeometry(card);
  EXPECT_LT((placed.topLeft() - pointer).manhattanLength(), 120) << "the card opens beside the pointer";

  // The card translates with apertium and keeps the translation with the
  // lookup (read beside the running application).
  const QString notebook = home.path(QStringLiteral("data/Dravin/Notebook.store"));
  EXPECT_TRUE(test::waitUntil([&] {
    return !test::runTool(QStringLiteral("sqlite3"), {notebook, QStringLiteral("SELECT translation FROM Lookup")})
                .trimmed()
                .isEmpty();
  })) << "the card was translated";

  // Return saves: the saved body shows the definition once it arrives.
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(test::waitUntil([&] { return api.requestCount() >= 1; })) << "the word was defined by the API server";
  xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
  EXPECT_TRUE(test::waitUntil([] { return cardWindow() == 0; })) << "Escape closed the card";
  EXPECT_TRUE(test::waitUntil([&] { return focusedWindow() == target->window(); }))
      << "the keyboard is back in the window the learner was reading in";

  // The saved body waits for the word's meaning from the server, which the
  // notebook then holds.
  EXPECT_TRUE(test::waitUntil([&] {
    return test::runTool(QStringLiteral("sqlite3"), {notebook, QStringLiteral("SELECT meaning FROM Word")})
        .contains("manzana");
  }));

  // The notebook holds the word with its capture and source, and the
  // counted lookup with apertium's translation.
  app.kill();
  app.waitForFinished();
  test::Services services;
  QString error;
  auto store = services.openStore(notebook, &error);
  ASSERT_TRUE(store) << error.toStdString();
  store->setDefinesNewWords(false);
  const auto words = store->context().fetch(store::Fetch<Word>());
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0]->lemma, QStringLiteral("apple"));
  EXPECT_EQ(words[0]->definition.meaning, QStringLiteral("manzana, la fruta del manzano"));
  ASSERT_EQ(words[0]->captures.size(), 1u);
  EXPECT_EQ(words[0]->captures.all()[0]->rawText, QStringLiteral("apple"));
  const std::optional<Source> source = words[0]->latestSource();
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->app, QStringLiteral("FruitNotes"));
  const auto lookups = store->context().fetch(store::Fetch<Lookup>());
  ASSERT_EQ(lookups.size(), 1u);
  EXPECT_EQ(lookups[0]->count, 1);
  EXPECT_EQ(lookups[0]->translationFor(QStringLiteral("en"), QStringLiteral("es")).value_or(QString()).toLower(),
            QStringLiteral("manzana"))
      << "the card showed apertium's translation";
}

TEST_P(CardRoadDesktopTest, APressOutsideTheCardClosesItAndAPressInsideDoesNot) {
  const quint64 card = doubleCopy();
  ASSERT_NE(card, 0u) << "no card appeared";
  const QRect placed = test::windowGeometry(card);
  // Inside the card itself (the window has room for the shadow around it).
  const QPoint inside = placed.center();
  xdotool({QStringLiteral("mousemove"), QString::number(inside.x()), QString::number(inside.y()), QStringLiteral("click"),
           QStringLiteral("1")});
  // Return after the press saves on the same card, which then shows its
  // saved body: the card outlived the press.
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(test::waitUntil([&] { return cardWindow() == card && test::windowGeometry(card).size() != placed.size(); }))
      << "a press inside keeps the card";
  const QPoint outside = test::windowGeometry(card).bottomRight() + QPoint(150, 150);
  xdotool({QStringLiteral("mousemove"), QString::number(outside.x()), QString::number(outside.y()),
           QStringLiteral("click"), QStringLiteral("1")});
  EXPECT_TRUE(test::waitUntil([] { return cardWindow() == 0; })) << "a press outside closes the card";
}

INSTANTIATE_TEST_SUITE_P(QtAndGtk, CardRoadDesktopTest, ::testing::Values("Qt", "GTK"));

}  // namespace
}  // namespace dravin
