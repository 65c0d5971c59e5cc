#include "core/notebook/Capture.h"

#include "core/text/TextKey.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

#include "core/notebook/Word.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

constexpr qint64 kPage = 200;

}  // namespace

void Capture::describe(store::Entity<Capture>& e) {
  e.field("capturedAt", &Capture::capturedAt)
      .field("rawText", &Capture::rawText)
      .field("strokeThumbnail", &Capture::strokeThumbnail)
      .field("topic", &Capture::topic)
      .field("externalID", &Capture::externalID)
      .field("sourceSentence", &Capture::sourceSentence)
      .field("input", &Capture::input)
      .field("readingID", &Capture::readingID)
      .field("sourceTitle", &Capture::sourceTitle)
      .field("sourceLink", &Capture::sourceLink)
      .field("sourceApp", &Capture::sourceApp)
      .field("syncID", &Capture::syncID)
      .field("syncedFingerprint", &Capture::syncedFingerprint)
      .toOne("word", &Capture::word)
      // The card asks on every capture whether a selected text is saved.
      .computed("rawKey", store::FieldType::Text, [](const Capture& c) { return textKey(c.rawText); })
      .index({"rawKey"});
}

Capture::Capture() = default;

Capture::Capture(const QString& rawText, const QDateTime& capturedAt, const std::optional<QByteArray>& strokeThumbnail,
                 const std::optional<QString>& externalID, const std::optional<QString>& topic,
                 const std::optional<QString>& sourceSentence, const std::optional<QString>& input,
                 const std::optional<QUuid>& readingID)
    : capturedAt(capturedAt),
      rawText(rawText),
      strokeThumbnail(strokeThumbnail),
      topic(topic),
      externalID(externalID),
      sourceSentence(sourceSentence),
      input(input),
      readingID(readingID) {}

void Capture::record(const Source& source) {
  sourceApp = source.app;
  sourceTitle = source.longTitle();
  if (source.web) {
    sourceLink = Source::addressText(*source.web);
  } else if (source.document) {
    sourceLink = Source::addressText(*source.document);
  } else {
    sourceLink.reset();
  }
}

std::optional<Source> Capture::latestSource() const {
  if (!sourceTitle && !sourceLink && !sourceApp) return std::nullopt;
  Source source;
  source.app = sourceApp;
  source.windowTitle = sourceTitle;
  if (const auto url = sourceLink ? Source::parseURL(*sourceLink) : std::nullopt) {
    if (url->isLocalFile()) {
      source.document = url;
    } else {
      source.web = url;
    }
  }
  return source;
}

QCoro::Task<void> Capture::retireHandwritingImages(store::Context& context, Defaults& defaults, std::FILE* out) {
  const QString flag = QString::fromLatin1(kHandwritingImagesRetiredKey);
  if (defaults.boolean(flag).value_or(false)) co_return;
  const qint64 total = context.count<Capture>();
  // Captures that cannot be counted are not known to be clean: try again next launch.
  if (context.lastQueryFailed()) co_return;
  qint64 cleared = 0;
  for (qint64 offset = 0; offset < total; offset += kPage) {
    const auto page = context.fetch(store::Fetch<Capture>().orderBy("capturedAt").offset(offset).limit(kPage));
    if (context.lastQueryFailed()) co_return;
    for (const auto& capture : page) {
      if (!capture->strokeThumbnail) continue;
      if (!capture->input) capture->input = QStringLiteral("pen");
      capture->strokeThumbnail.reset();
      ++cleared;
    }
    if (!context.save()) co_return;
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  }
  defaults.setBoolean(flag, true);
  if (cleared > 0) {
    std::fputs(qUtf8Printable(QStringLiteral("[dravin] 손글씨 그림 %1개를 지웠습니다.\n").arg(cleared)), out);
    std::fflush(out);
  }
}

}  // namespace dravin
