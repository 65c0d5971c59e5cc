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
  const auto page = context_.fetch(
      store::Fetch<Capture>()
          .where(&Capture::persistentId, store::Op::Greater, store::Value{position_})
          .orderBy(&Capture::persistentId)
          .limit(kPage));
  // Captures that cannot be read are not known to be clean: try again next launch.
  if (context_.lastQueryFailed()) return stop();
  qint64 cleared = 0;
  for (const auto& capture : page) {
    if (!capture->strokeThumbnail) continue;
    capture.edit([](Capture& cleaned) {
      if (!cleaned.input) cleaned.input = QStringLiteral("pen");
      cleaned.strokeThumbnail.reset();
    });
    ++cleared;
  }
  // A page without images changed nothing: no save to pay for.
  if (cleared > 0 && !context_.save()) return stop();
  cleared_ += cleared;
  if (!page.empty()) position_ = page.back()->persistentId();
  ++pages_;
  if (qint64(page.size()) < kPage) {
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
