/*
 * Moves through the passes as a small state machine on one single-shot timer. Each time the timer
 * fires, runSlice works on step_ page by page until the slice is used up, then arms the timer
 * again. position_ carries the place in the table from one page to the next and is held in memory
 * only, so a pass cut short begins again at its first row. A page method answers false both at the
 * end of its table and after a failure; running_ tells the two apart, because halt clears it. The
 * handwriting step differs: its own object does the work and reports back by signal.
 */
#include "core/notebookstore/OneTimePasses.h"

#include <QDeadlineTimer>

#include "core/notebook/Capture.h"
#include "core/notebook/Lookup.h"
#include "core/notebookstore/HandwritingCleanup.h"
#include "core/source/Source.h"
#include "core/text/VisibleText.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// Rows a page reads: small enough that a page stays well inside a slice.
constexpr qint64 kPage = 100;
// How often a turn looks again at a check still under way.
constexpr int kCheckPollMs = 50;

// Either match is enough, the desktop ID or the application name. A source that carries neither
// counts as not private.
bool isPrivate(const Source& source) {
  return (source.desktopID && Source::privateDesktopIDs().contains(*source.desktopID)) ||
         (source.app && Source::privateAppNames().contains(*source.app));
}

}  // namespace

OneTimePasses::OneTimePasses(store::Container& container, Defaults& defaults, std::FILE* out)
    : container_(container), defaults_(defaults), out_(out) {
  next_.setSingleShot(true);
  connect(&next_, &QTimer::timeout, this, &OneTimePasses::runSlice);
}

// Defined here because the header only forward-declares HandwritingCleanup, and the unique_ptr
// needs the complete type to delete it.
OneTimePasses::~OneTimePasses() = default;

// A call while the passes run changes nothing. waiting_ starts here, so the limit on waiting for
// the check counts from this call and not from the first slice.
void OneTimePasses::start() {
  if (running_) return;
  running_ = true;
  step_ = Step::WaitForCheck;
  waiting_.start();
  next_.start(0);
}

// Returns false so that a page method can end with "return halt()"; runSlice then finds running_
// false and leaves without advancing or arming the timer.
bool OneTimePasses::halt() {
  stop();
  return false;
}

// The signal goes out last, so a slot connected to it already sees isRunning() as false.
void OneTimePasses::stop() {
  running_ = false;
  step_ = Step::Done;
  handwriting_.reset();
  emit finished();
}

// Falls through from the given step to the first later pass whose flag is not set. With the title
// flag and the lookup flag set but not the handwriting flag, WaitForCheck gives Handwriting; with
// all three set it gives Done.
OneTimePasses::Step OneTimePasses::after(Step step) const {
  switch (step) {
    case Step::WaitForCheck:
      if (!defaults_.value(DefaultsKeys::privateTitlesScrubbed)) return Step::ScrubLookups;
      [[fallthrough]];
    case Step::ScrubLookups:
    case Step::ScrubCaptures:
      if (!defaults_.value(DefaultsKeys::invisibleLookupsDropped)) return Step::DropLookups;
      [[fallthrough]];
    case Step::DropLookups:
      if (!defaults_.value(DefaultsKeys::handwritingImagesRetired)) return Step::Handwriting;
      [[fallthrough]];
    case Step::Handwriting:
    case Step::Done:
      break;
  }
  return Step::Done;
}

// The two scrub steps share one flag, set after the captures, so the lookups always lead on to the
// captures without asking after(). position_ goes back to 0 because the next step reads its table
// from the start; a leftover id would skip the rows below it.
void OneTimePasses::advance() {
  position_ = 0;
  step_ = step_ == Step::ScrubLookups ? Step::ScrubCaptures : after(step_);
}

void OneTimePasses::runSlice() {
  if (!running_) return;
  if (step_ == Step::WaitForCheck) {
    // With no pass left to do, the outcome of the check does not matter and is not asked for.
    if (after(Step::WaitForCheck) == Step::Done) return stop();
    QString damage;
    // Passed alone leads on to the passes. A check still running arms the timer again until
    // kCheckWaitMs has gone by; the other ways out stop without setting a flag.
    switch (container_.checkOutcome(0, &damage)) {
      case store::IntegrityCheck::Outcome::Passed:
        break;
      case store::IntegrityCheck::Outcome::Running:
        // Another look in a moment, the loop free in between.
        if (waiting_.elapsed() < store::Container::kCheckWaitMs) return next_.start(kCheckPollMs);
        qCWarning(lcApp, "store: one-time passes left for later: the file's check did not end");
        return stop();
      case store::IntegrityCheck::Outcome::Failed:
        qCWarning(lcApp, "store: one-time passes left for later: %s", qUtf8Printable(damage));
        return stop();
    }
    advance();
  }
  if (step_ == Step::Handwriting) {
    // A pass of its own, a page a turn; it is done when it ends.
    if (!handwriting_) {
      handwriting_ = std::make_unique<HandwritingCleanup>(container_.mainContext(), defaults_, out_);
      // The stop is put off to a later turn because it destroys handwriting_, which is still
      // emitting this signal.
      connect(handwriting_.get(), &HandwritingCleanup::finished, this, [this] {
        QTimer::singleShot(0, this, [this] {
          if (running_) stop();
        });
      });
      handwriting_->start();
    }
    return;
  }
  const QDeadlineTimer slice(kSliceMs);
  // The time is tested between pages, never inside one. Reaching Handwriting also ends the loop,
  // and the timer below brings that step its own turn.
  while (step_ != Step::Done && step_ != Step::Handwriting && !slice.hasExpired()) {
    if (!runPage()) {
      if (!running_) return;
      advance();
    }
  }
  if (step_ == Step::Done) return stop();
  next_.start(0);
}

bool OneTimePasses::runPage() {
  switch (step_) {
    case Step::ScrubLookups:
      return scrubLookups();
    case Step::ScrubCaptures:
      return scrubCaptures();
    case Step::DropLookups:
      return dropLookups();
    case Step::WaitForCheck:
    case Step::Handwriting:
    case Step::Done:
      break;
  }
  return false;
}

template <class T>
std::vector<store::Ref<T>> OneTimePasses::nextPage(store::Fetch<T> fetch) {
  // Paging by id and not by offset keeps the place when rows of an earlier page were deleted:
  // after id 140 the next page starts at the first id above 140, however many rows are gone before
  // it.
  fetch.where(&T::persistentId, store::Op::Greater, store::Value{position_}).orderBy(&T::persistentId).limit(kPage);
  return container_.mainContext().fetch(fetch);
}

// A full page means more rows may follow. 250 rows end on the third page, which holds 50; 200 rows
// need a third, empty page to find the end. position_ moves only after the save succeeded.
bool OneTimePasses::pageDone(bool changed, qint64 last, size_t rows) {
  if (changed && !container_.mainContext().save()) return halt();
  position_ = last;
  return qint64(rows) == kPage;
}

bool OneTimePasses::scrubLookups() {
  store::Context& ctx = container_.mainContext();
  const auto page = nextPage<Lookup>();
  // Rows that cannot be read are not known to be clean: the pass runs again next start.
  if (ctx.lastQueryFailed()) return halt();
  bool changed = false;
  for (const auto& lookup : page) {
    if (!lookup->sourceData) continue;
    std::optional<Source> source = Source::fromJson(*lookup->sourceData);
    // Rows without a readable source, from other applications or with nothing left to clear are
    // not edited, so a page of such rows costs no save.
    if (!source || !isPrivate(*source) || (!source->windowTitle && !source->document)) continue;
    source->windowTitle.reset();
    source->document.reset();
    lookup.edit()->sourceData = source->toJson();
    changed = true;
  }
  return pageDone(changed, page.empty() ? position_ : page.back()->persistentId(), page.size());
}

bool OneTimePasses::scrubCaptures() {
  // Read as two columns, not as records: a capture made a record brings
  // its word with it, and most captures are left as they are.
  store::Context& ctx = container_.mainContext();
  store::Fetch<Capture> titled;
  titled.where(&Capture::sourceTitle, store::Op::IsNotNull)
      .where(&Capture::persistentId, store::Op::Greater, store::Value{position_})
      .orderBy(&Capture::persistentId)
      .limit(kPage);
  // Both queries use the same filter, order and limit, so entry i of each list belongs to the same
  // row. The size comparison below stops the pass if the lists do not line up.
  const std::vector<store::Value> ids = ctx.values(titled, &Capture::persistentId);
  if (ctx.lastQueryFailed()) return halt();
  const std::vector<store::Value> apps = ctx.values(titled, &Capture::sourceApp);
  if (ctx.lastQueryFailed() || apps.size() != ids.size()) return halt();
  bool changed = false;
  qint64 last = position_;
  for (size_t i = 0; i < ids.size(); ++i) {
    const auto* id = std::get_if<qint64>(&ids[i]);
    if (id == nullptr) return halt();
    // Taken before the row is judged, so rows that are skipped also count as read.
    last = *id;
    const auto* app = std::get_if<QString>(&apps[i]);
    if (app == nullptr || !Source::privateAppNames().contains(*app)) continue;
    const store::Ref<Capture> capture = ctx.object<Capture>(*id);
    if (!capture) continue;
    capture.edit([](Capture& c) {
      // The title becomes the application's name, not null, so the row still matches the query. A
      // repeated pass writes the same values again and does no harm.
      c.sourceTitle = c.sourceApp;
      c.sourceLink.reset();
    });
    changed = true;
  }
  if (pageDone(changed, last, ids.size())) return true;
  // Marked done only once every row was read and what changed written.
  if (running_) defaults_.set(DefaultsKeys::privateTitlesScrubbed, true);
  return false;
}

bool OneTimePasses::dropLookups() {
  store::Context& ctx = container_.mainContext();
  const auto page = nextPage<Lookup>();
  if (ctx.lastQueryFailed()) return halt();
  bool changed = false;
  for (const auto& lookup : page) {
    if (visibleText(lookup->text)) continue;
    ctx.remove(lookup);
    changed = true;
  }
  if (pageDone(changed, page.empty() ? position_ : page.back()->persistentId(), page.size())) return true;
  if (running_) defaults_.set(DefaultsKeys::invisibleLookupsDropped, true);
  return false;
}

}  // namespace dravin
