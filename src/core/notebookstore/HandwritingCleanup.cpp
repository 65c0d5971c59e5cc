#include "core/notebookstore/HandwritingCleanup.h"

#include "core/notebook/Capture.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

constexpr qint64 kPage = 200;
// Writing the defaults file costs more than reading a page again: the
// position is kept every this many pages (5,000 captures).
constexpr qint64 kPagesPerPosition = 25;


}  // namespace

HandwritingCleanup::HandwritingCleanup(store::Context& context, Defaults& defaults, std::FILE* out)
    : context_(context), defaults_(defaults), out_(out) {
  next_.setSingleShot(true);
  next_.setInterval(0);
  connect(&next_, &QTimer::timeout, this, &HandwritingCleanup::runPage);
}

HandwritingCleanup::~HandwritingCleanup() = default;

std::unique_ptr<HandwritingCleanup> HandwritingCleanup::started(store::Context& context, Defaults& defaults,
                                                                std::FILE* out) {
  auto pass = std::make_unique<HandwritingCleanup>(context, defaults, out);
  pass->start();
  return pass;
}

void HandwritingCleanup::start() {
  if (running_) return;
  running_ = true;
  next_.start();
}

void HandwritingCleanup::stop() {
  running_ = false;
  emit finished();
}

void HandwritingCleanup::runPage() {
  if (defaults_.value(DefaultsKeys::handwritingImagesRetired)) return stop();
  if (!positionRead_) {
    position_ = std::max<qint64>(0, defaults_.value(DefaultsKeys::handwritingImagesPosition));
    positionRead_ = true;
  }
  if (!lastRow_) {
    // The pass ends at the last capture there is when it starts: later
    // ones are made by this build, without an image.
    const std::vector<store::Value> last = context_.values(
        store::Fetch<Capture>().orderBy(&Capture::persistentId, store::Order::Descending).limit(1),
        &Capture::persistentId);
    if (context_.lastQueryFailed()) return stop();
    const auto* row = last.empty() ? nullptr : std::get_if<qint64>(&last.front());
    lastRow_ = row != nullptr ? *row : 0;
  }
  // The captures with an image among the page's row ids, found by their
  // row ids alone: a capture made a record brings its word with it, and
  // most captures have no image.
  const qint64 end = position_ + kPage;
  const std::vector<store::Value> images = context_.values(
      store::Fetch<Capture>()
          .where(&Capture::persistentId, store::Op::Greater, store::Value{position_})
          .where(&Capture::persistentId, store::Op::LessOrEqual, store::Value{end})
          .where(&Capture::strokeThumbnail, store::Op::IsNotNull)
          .orderBy(&Capture::persistentId),
      &Capture::persistentId);
  // Captures that cannot be read are not known to be clean: try again next launch.
  if (context_.lastQueryFailed()) return stop();
  qint64 cleared = 0;
  for (const store::Value& id : images) {
    const auto* row = std::get_if<qint64>(&id);
    const store::Ref<Capture> capture = row != nullptr ? context_.object<Capture>(*row) : nullptr;
    if (!capture || !capture->strokeThumbnail) continue;
    capture.edit([](Capture& cleaned) {
      if (!cleaned.input) cleaned.input = QStringLiteral("pen");
      cleaned.strokeThumbnail.reset();
    });
    ++cleared;
  }
  // A page without images changed nothing: no save to pay for.
  if (cleared > 0 && !context_.save()) return stop();
  cleared_ += cleared;
  position_ = end;
  ++pages_;
  if (position_ >= *lastRow_) {
    defaults_.set(DefaultsKeys::handwritingImagesRetired, true);
    defaults_.remove(DefaultsKeys::handwritingImagesPosition);
    if (cleared_ > 0) {
      std::fputs(qUtf8Printable(QStringLiteral("[dravin] 손글씨 그림 %1개를 지웠습니다.\n").arg(cleared_)), out_);
      std::fflush(out_);
    }
    return stop();
  }
  if (pages_ % kPagesPerPosition == 0) defaults_.set(DefaultsKeys::handwritingImagesPosition, position_);
  next_.start();
}

}  // namespace dravin
