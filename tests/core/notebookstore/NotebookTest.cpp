/*
 * Checks what deleting a word leaves behind for the next sync and how those leftovers are handed
 * out and cleared. Deletion turns uploaded captures and a synced word into tombstone rows; later
 * these are fetched in chunks, and a chunk goes away once it is reported as sent. The tests save
 * and then reopen the store, so that what they read comes from the file and not from objects still
 * in memory. deleteWord leaves its changes unsaved, so a reopening without a save in between would
 * lose them.
 */
#include "core/notebookstore/Notebook.h"

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"

namespace dravin {
namespace {

using store::Ref;

// Expects ISO 8601 text; the trailing Z makes it UTC. Text that does not parse gives an invalid
// QDateTime, not an error.
QDateTime at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// The two ids differ in the last digit alone and kFirst sorts first, so expected lists can be
// written in this order.
const QUuid kFirst = QUuid::fromString(QStringLiteral("{0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01}"));
const QUuid kSecond = QUuid::fromString(QStringLiteral("{0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A02}"));

class NotebookDeleteTest : public ::testing::Test {
 protected:
  // A saved word with a capture per given sync id (none: never uploaded)
  // and one written sentence.
  Ref<Word> word(const QString& lemma, const std::vector<std::optional<QUuid>>& captureIDs,
                 const std::optional<QString>& synced) {
    auto w = ctx().insert(std::make_shared<Word>(lemma, at("2026-03-01T10:00:00Z")));
    for (const auto& id : captureIDs) {
      auto capture = std::make_shared<Capture>();
      capture->rawText = lemma;
      capture->syncID = id;
      // Captures and the sentence are appended to the word without being inserted themselves;
      // saving the word has to bring them along.
      w.edit()->captures.append(capture);
    }
    w.edit()->sentences.append(std::make_shared<WrittenSentence>());
    w.edit()->syncedFingerprint = synced;
    EXPECT_TRUE(ctx().save());
    return w;
  }
  store::Context& ctx() { return notebook.context(); }
  test::NotebookStore notebook;
};

TEST_F(NotebookDeleteTest, LeavesATombstonePerUploadedCaptureAndForAnUploadedWord) {
  struct Case {
    const char* name;
    std::vector<std::optional<QUuid>> captureIDs;
    std::optional<QString> synced;
    std::vector<QUuid> deletedCaptures;
    bool deletedWord;
  };
  // Captures and the word are judged apart: an id on a capture decides its tombstone, a
  // fingerprint on the word decides the word's. In the first case three captures with two ids
  // leave two DeletedCapture rows, and "ab" adds one DeletedWord.
  const std::vector<Case> cases = {
      {"two of three captures uploaded", {kFirst, std::nullopt, kSecond}, QStringLiteral("ab"), {kFirst, kSecond},
       true},
      {"never uploaded", {std::nullopt}, std::nullopt, {}, false},
      {"the empty fingerprint is a fingerprint", {}, QString(""), {}, true},
      {"captures pulled, word never applied", {kFirst}, std::nullopt, {kFirst}, false},
  };
  // The fraction matters: a store keeping whole seconds would fail the deletedAt comparisons after
  // the reopening.
  const QDateTime when = at("2026-04-02T08:30:00.250Z");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = word(QStringLiteral("Haus"), c.captureIDs, c.synced);
    ctx().insert(std::make_shared<Lookup>());
    ASSERT_TRUE(ctx().save());

    Notebook::deleteWord(w, ctx(), when);
    EXPECT_TRUE(ctx().hasChanges());  // the caller saves
    ASSERT_TRUE(ctx().save());
    notebook.reopen();

    std::vector<QUuid> ids;
    for (const auto& t : ctx().fetch<DeletedCapture>()) {
      ids.push_back(t->syncID);
      EXPECT_EQ(t->lemma, QStringLiteral("Haus"));
      EXPECT_EQ(t->deletedAt, when);
    }
    // Rows may come back in any order, so the ids are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.deletedCaptures);
    const auto words = ctx().fetch<DeletedWord>();
    ASSERT_EQ(words.size(), c.deletedWord ? 1u : 0u);
    if (c.deletedWord) {
      EXPECT_EQ(words[0]->lemma, QStringLiteral("Haus"));
      EXPECT_EQ(words[0]->deletedAt, when);
    }
    EXPECT_EQ(ctx().count<Word>(), 0);
    EXPECT_EQ(ctx().count<Capture>(), 0);
    EXPECT_EQ(ctx().count<WrittenSentence>(), 0);
    EXPECT_EQ(ctx().count<Lookup>(), 1);  // the rest of the notebook stays

    // The cases share one store, so rows left here would be counted in the next case.
    for (const auto& t : ctx().fetch<DeletedCapture>()) ctx().remove(t);
    for (const auto& t : ctx().fetch<DeletedWord>()) ctx().remove(t);
    for (const auto& l : ctx().fetch<Lookup>()) ctx().remove(l);
    ASSERT_TRUE(ctx().save());
  }
}

TEST_F(NotebookDeleteTest, TombstonesGoInChunksAndAFailedChunkWaitsForTheNextPush) {
  // One more than a full chunk of 400, so the split has to give 400 and 1.
  for (int i = 0; i < 401; ++i) {
    ctx().insert(std::make_shared<DeletedCapture>(QUuid::createUuid(), QStringLiteral("Haus"), at("2026-04-02T08:30:00Z")));
  }
  ASSERT_TRUE(ctx().save());

  // The first chunk fails: nothing is removed, and it all survives a restart.
  auto chunks = Notebook::captureTombstones(ctx());
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].size(), 400u);
  EXPECT_EQ(chunks[1].size(), 1u);
  // Taking chunks must not remove anything by itself: without a call to sent, the 401 rows are
  // still there.
  notebook.reopen();
  EXPECT_EQ(ctx().count<DeletedCapture>(), 401);

  // The next push sends the first chunk, the second fails: one is left.
  chunks = Notebook::captureTombstones(ctx());
  // Reporting the first chunk removes its 400 rows and leaves the other one, which then forms a
  // chunk alone.
  Notebook::sent(chunks[0], ctx());
  ASSERT_TRUE(ctx().save());
  notebook.reopen();
  chunks = Notebook::captureTombstones(ctx());
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].size(), 1u);
  Notebook::sent(chunks[0], ctx());
  ASSERT_TRUE(ctx().save());
  // With no tombstones the result is an empty list, not a list holding one empty chunk.
  EXPECT_TRUE(Notebook::captureTombstones(ctx()).empty());
}

TEST_F(NotebookDeleteTest, RetiredLemmasLeaveOutWordsSavedAgain) {
  const QDateTime when = at("2026-04-02T08:30:00Z");
  // A duplicate and an empty lemma are put in on purpose: the result is a set, and the empty lemma
  // must not appear in it.
  for (const char* lemma : {"Haus", "Haus", "", "Baum", "Katze"}) {
    ctx().insert(std::make_shared<DeletedWord>(QString::fromUtf8(lemma), when));
  }
  word(QStringLiteral("haus"), {}, std::nullopt);   // saved again, first letter's case flipped
  word(QStringLiteral("KATZE"), {}, std::nullopt);  // another word: only the first letter counts
  ASSERT_TRUE(ctx().save());
  const auto chunks = Notebook::wordTombstones(ctx());
  ASSERT_EQ(chunks.size(), 1u);
  // Both "Haus" rows drop out because "haus" is a word again. "Katze" stays retired, since
  // flipping its first letter gives "katze", which is not "KATZE".
  EXPECT_EQ(Notebook::retiredLemmas(chunks[0], ctx()), (QSet<QString>{QStringLiteral("Baum"), QStringLiteral("Katze")}));
  // The whole chunk is cleared, including the rows retiredLemmas left out, so five tombstones
  // become none.
  Notebook::sent(chunks[0], ctx());
  ASSERT_TRUE(ctx().save());
  EXPECT_EQ(ctx().count<DeletedWord>(), 0);
}

}  // namespace
}  // namespace dravin
