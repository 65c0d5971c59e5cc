/*
 * Fills a notebook with a learner's records and builds a LearnerPortrait from them. The small
 * builders take the values a portrait test varies, fill in the rest and insert the record.
 * portrait() then saves, reopens the store and fetches every kind of record, so a test sees what
 * was really stored and not the objects it made. Records can be added between two calls of
 * portrait(), and each call may use another time as now.
 */
#pragma once

#include <QUuid>

#include <memory>
#include <vector>

#include "Evidence.h"
#include "core/learner/LearnerPortrait.h"
#include "core/notebook/NotebookStore.h"
#include "platform/store/Context.h"

namespace dravin::test {

// The learner's records in a real notebook file; portrait() reads them all
// back from the file, as the profile page does.
class PortraitRecords {
 public:
  // The portrait's texts contain dates, so they depend on the locale. The default set here holds
  // for the whole process and outlives this object.
  PortraitRecords() { useEnglish(); }

  store::Ref<StoredReading> reading(const QDateTime& added, std::optional<QString> topic = std::nullopt,
                                    const QString& kind = QStringLiteral("article"),
                                    std::optional<QDateTime> finished = std::nullopt) {
    auto r = std::make_shared<StoredReading>();
    // The running number gives each reading its own title.
    r->title = QStringLiteral("Reading %1").arg(++readings_);
    r->addedAt = added;
    r->topicRaw = std::move(topic);
    r->kindRaw = kind;
    r->finishedAt = finished;
    return context().insert(r);
  }

  store::Ref<Word> word(const QString& lemma, const QDateTime& captured, std::optional<QUuid> readingID = std::nullopt) {
    auto w = context().insert(std::make_shared<Word>(lemma, captured));
    if (readingID) capture(w, *readingID);
    return w;
  }

  // Takes the word and the time from the Word itself, so both agree. The capture is not inserted
  // separately; it is tied to the stored word through its relation.
  void capture(const store::Ref<Word>& word, const QUuid& readingID) {
    auto c = std::make_shared<Capture>(word->lemma, word->firstCapturedAt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, QStringLiteral("reading"), readingID);
    c->word.set(word);
  }

  store::Ref<StoredReflection> reflection(const QDateTime& created, std::optional<QUuid> readingID = std::nullopt,
                                          std::optional<QString> grasp = std::nullopt,
                                          std::optional<QString> applied = std::nullopt) {
    auto r = std::make_shared<StoredReflection>(QStringLiteral("Why?"), QStringLiteral("Because."), std::nullopt,
                                                QStringLiteral("subject"), readingID);
    // The creation time is set afterwards, because the constructor call has no argument for it.
    r->createdAt = created;
    r->graspRaw = std::move(grasp);
    r->appliedRaw = std::move(applied);
    return context().insert(r);
  }

  // A measured reading section.
  store::Ref<LearnerEvidence> section(const QDateTime& observed, double seconds = 60,
                                      std::optional<QUuid> readingID = std::nullopt, double reached = 1.0) {
    // What is not set here keeps the defaults of Observation: a rule-based B1 reading record in
    // English. The fixed 200 words make it a section with text behind it.
    Observation o;
    o.observedAt = observed;
    o.dwellSeconds = seconds;
    o.readingID = readingID;
    o.reached = reached;
    o.wordCount = 200;
    return context().insert(o.make());
  }

  store::Ref<LearnerEvidence> evidence(const Observation& o) { return context().insert(o.make()); }

  void practice(const QDateTime& started, double seconds) {
    auto p = std::make_shared<PracticeSession>(QUuid::createUuid(), started, QStringLiteral("en"));
    p->seconds = seconds;
    context().insert(p);
  }

  LearnerPortrait portrait(const QDateTime& now = testNow()) {
    // Saving comes first, so that the records are in the file when the store is opened again. The
    // context is asked for after reopen(), so the fetches run on the reopened store. The calendar
    // is set to Berlin to match at(); with another zone, records near midnight would fall on other
    // days.
    context().save();
    store_.reopen();
    auto& c = context();
    return LearnerPortrait(c.fetch<StoredReading>(), c.fetch<Word>(), c.fetch<StoredReflection>(),
                           c.fetch<LearnerEvidence>(), c.fetch<PracticeSession>(), now, Calendar(berlin()));
  }

  store::Context& context() { return store_.context(); }

 private:
  NotebookStore store_;
  int readings_ = 0;
};

}  // namespace dravin::test
