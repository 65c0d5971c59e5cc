/*
 * Runs one make from request to stored reading as a coroutine on the maker. Before the call it
 * fixes the languages and level and cuts a long text to its first part; after it, the reply's
 * values are completed, inserted and saved. `making_` is set before the first suspension, which is
 * what turns a second make away. Progress reaches listeners through the setters, which emit on a
 * change, and a failed call ends in `fail`.
 */
#include "core/reading/ReadingMaker.h"

#include <QPointer>
#include <QUuid>

#include "core/language/LearnerLanguage.h"
#include "core/learner/LearnerModel.h"
#include "core/notebook/RawEnum.h"
#include "core/notebookstore/Store.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadStream.h"
#include "core/reading/ReadingParts.h"
#include "core/reading/ReadingService.h"
#include "platform/logging/Log.h"

namespace dravin {

// `Services` is a set of references, so everything it names must outlive the maker.
ReadingMaker::ReadingMaker(Services services, QObject* parent) : QObject(parent), services_(services) {}

QStringList ReadingMaker::steps() {
  return {QStringLiteral("Getting the text"), QStringLiteral("Reading it through"),
          QStringLiteral("Writing it at your level"), QStringLiteral("Splitting into sections")};
}

QString ReadingMaker::newSeriesID() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

void ReadingMaker::setStep(int step) {
  if (step_ == step) return;
  step_ = step;
  emit stepChanged(step_);
}

void ReadingMaker::setMaking(bool making) {
  if (making_ == making) return;
  making_ = making;
  emit makingChanged(making_);
}

// The message is set before `making` drops, so a listener to makingChanged already finds it. The
// step stays where the make stopped until the next one resets it.
void ReadingMaker::fail(const QString& message) {
  failure_ = message;
  emit failureChanged();
  setMaking(false);
}

std::optional<ReadingMaker::FirstPart> ReadingMaker::holdSeries(const QString& text) {
  const QList<ReadingParts::Range> parts = ReadingParts::split(text);
  if (parts.size() < 2) return std::nullopt;
  FirstPart first{ReadingPart{newSeriesID(), 1, static_cast<int>(parts.size()), std::nullopt},
                  text.mid(parts[0].from, parts[0].to - parts[0].from)};
  // Without its held text the later parts cannot be made here; the first
  // part is still worth reading.
  if (!services_.held.write(first.part.series, text)) qCWarning(lcApp, "reading: the long source could not be kept");
  return first;
}

// The arguments are taken by value because the coroutine's frame must own them across the
// suspension.
QCoro::Task<store::Ref<StoredReading>> ReadingMaker::make(SourceRequest request, std::optional<QString> sourceURL,
                                                          std::optional<QString> coverURL,
                                                          std::optional<ReadingPart> part) {
  if (making_) co_return store::Ref<StoredReading>();
  setMaking(true);
  if (failure_) {
    failure_.reset();
    emit failureChanged();
  }
  setStep(0);

  const QString source = LearnerLanguage::serverCode(services_.languages.capture().code());
  const QString target = services_.languages.definition().code();
  // The level is taken once, so the one asked of the server is the one stored, even if the
  // learner's level moves during the call.
  const LearnerModel::Target level = LearnerModel::nextTarget(
      services_.store.context(), services_.defaults, LearnerModel::languageKey(source), QDateTime::currentDateTimeUtc());

  // A long text becomes a series, and its first part is made now.
  bool newSeries = false;
  // A link's text is not known until the reply, and a given part is already cut, so neither is
  // split here.
  if (!part && !request.asLink()) {
    if (std::optional<FirstPart> first = holdSeries(request.heldText())) {
      part = first->part;
      newSeries = true;
      if (const SourceRequest::Document* d = request.asDocument()) {
        request = SourceRequest::document(first->text, d->title, d->fileType);
      } else {
        request = SourceRequest::text(first->text, request.title());
      }
    }
  }
  if (!sourceURL) {
    if (const SourceRequest::Link* link = request.asLink()) sourceURL = link->url.toString(QUrl::FullyEncoded);
  }

  // The maker can be destroyed while the call runs. The step callback and the code after the await
  // check this pointer before touching a member.
  QPointer<ReadingMaker> self(this);
  ReadOptions options{raw(level.level), level.exploration, source, target, part};
  // Named, not a temporary of the co_await's expression: the stream holds it
  // while the call runs.
  std::function<void(int)> onStep = [self](int step) {
    // Steps only move forward during a make: at 2, a report of 1 is ignored and 3 is shown.
    if (self && step > self->step_) self->setStep(step);
  };
  QCoro::Task<Result<ReadReply, ReadingFailure>> call = services_.service.read(request, options, onStep);
  Result<ReadReply, ReadingFailure> read = co_await std::move(call);
  if (!self) co_return store::Ref<StoredReading>();
  if (!read) {
    // A series that never got its first part keeps nothing.
    if (newSeries) services_.held.remove(part->series);
    fail(read.error().message());
    co_return store::Ref<StoredReading>();
  }

  ReadReply reply = std::move(read).value();
  // A long page: its text came back whole, and this is its first part.
  if (!part && reply.sourceText) {
    if (std::optional<FirstPart> first = holdSeries(*reply.sourceText)) part = first->part;
  }

  ReadingPayloadValues& values = reply.values;
  values.targetLevel = raw(level.level);
  values.exploration = level.exploration;
  // The language the server reported is kept; the learning language fills in when it gave none.
  if (!values.language) values.language = source;
  if (part) {
    values.seriesID = part->series;
    values.partIndex = part->index;
    values.partCount = part->count;
    // A part made from held text goes out as plain text or a document, so the series' own kind
    // replaces the reported one.
    if (part->kind) values.kind = *part->kind;
  }
  store::Ref<StoredReading> reading = StoredReading::make(values, sourceURL, coverURL);
  // `nextPartRequest` reads this to send the later parts as a document of the same type.
  if (const SourceRequest::Document* d = request.asDocument()) reading.edit()->fileTypeRaw = raw(d->fileType);
  services_.store.context().insert(reading);
  services_.store.context().save();  // a failed save keeps the reading pending for the next one
  setStep(ReadStream::kDone);
  setMaking(false);
  co_return reading;
}

}  // namespace dravin
