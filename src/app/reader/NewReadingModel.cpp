/*
 * Gathers what a new reading is to be made from and runs the make. Each setter stores its input
 * and emits a change signal, a link also waits on a timer for its preview, and start() checks the
 * input before handing over to make(). That coroutine turns the current mode's input into one
 * source request and passes it to the maker. Both coroutines hold a guarded pointer to the model
 * and stop after an await if it is gone.
 */
#include "app/reader/NewReadingModel.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include "core/language/LearnerLanguage.h"
#include "core/reading/DocumentSource.h"
#include "core/reading/ReadingService.h"
#include "platform/documents/DocumentKind.h"
#include "platform/logging/Log.h"

namespace dravin {

NewReadingModel::NewReadingModel(const NewReadingRequest& request, Services services, QObject* parent)
    : QObject(parent), services_(services), maker_(services.maker) {
  // Starting a running single-shot timer begins its wait again, so a burst of typing asks for one
  // preview, once the link has rested.
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(ReadingService::kPreviewDelay);
  connect(&previewTimer_, &QTimer::timeout, this, [this] { askPreview(link_); });
  switch (request.kind) {
    case NewReadingRequest::Kind::Link:
      mode_ = Mode::Link;
      setLink(request.link);
      // This can run before a view is connected or `onMade` is set, so a view must read the state
      // once for itself instead of relying on the signals.
      if (request.start) start();
      break;
    case NewReadingRequest::Kind::Text:
      mode_ = Mode::Text;
      text_ = request.text;
      break;
    case NewReadingRequest::Kind::File:
      mode_ = Mode::File;
      setFile(request.file.toLocalFile());
      break;
    case NewReadingRequest::Kind::Blank:
      break;
  }
}

std::optional<QUrl> NewReadingModel::linkAddress(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) return std::nullopt;
  return url;
}

void NewReadingModel::setMode(Mode mode) {
  if (mode_ == mode || making_) return;
  mode_ = mode;
  setFailure(std::nullopt);
  emit modeChanged();
}

void NewReadingModel::setLink(const QString& link) {
  if (link_ == link && !link.isEmpty()) return;
  link_ = link;
  // A preview of an earlier link that arrives late is not shown.
  ++previewAsked_;
  if (preview_) {
    preview_.reset();
    emit previewChanged();
  }
  if (linkAddress(link_)) {
    previewTimer_.start();
  } else {
    previewTimer_.stop();
  }
  emit inputChanged();
}

void NewReadingModel::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  emit inputChanged();
}

void NewReadingModel::setTitle(const QString& title) {
  if (title_ == title) return;
  title_ = title;
  emit inputChanged();
}

void NewReadingModel::setFile(const QString& path) {
  if (path.isEmpty()) return;
  // A refused path leaves the file chosen before it in place; only the failure line changes.
  if (!QFileInfo(path).isFile() || !documentKindOf(path)) {
    setFailure(QString::fromLatin1(kNotAFile));
    return;
  }
  file_ = path;
  setFailure(std::nullopt);
  emit inputChanged();
}

bool NewReadingModel::canStart() const {
  if (making_) return false;
  switch (mode_) {
    case Mode::Link:
      return linkAddress(link_).has_value();
    case Mode::Text:
      return !text_.trimmed().isEmpty();
    case Mode::File:
      return !file_.isEmpty();
  }
  return false;
}

void NewReadingModel::setFailure(const std::optional<QString>& failure) {
  if (failure_ == failure) return;
  failure_ = failure;
  emit failureChanged();
}

// The link is taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> NewReadingModel::askPreview(QString link) {
  const QPointer<NewReadingModel> self(this);
  // The number ties the answer to the link it was asked for. If it is 4 here and an edit makes it
  // 5 during the await, the answer is dropped.
  const quint64 asked = previewAsked_;
  const auto url = linkAddress(link);
  if (!url) co_return;
  const auto result = co_await services_.reading.preview(*url, services_.languages.definition().code());
  if (!self || asked != previewAsked_) co_return;
  if (!result.ok()) co_return;  // no preview: the link can still be read
  preview_ = result.value();
  emit previewChanged();
}

void NewReadingModel::start() {
  // This test comes before canStart(), which would turn a bad link away without telling the
  // learner why.
  if (mode_ == Mode::Link && !linkAddress(link_)) {
    setFailure(QString::fromLatin1(kNotALink));
    return;
  }
  if (!canStart()) return;
  make();
}

// The task runs at once up to its first await, so `making_` is already set when start() returns
// and a second start is turned away.
QCoro::Task<void> NewReadingModel::make() {
  const QPointer<NewReadingModel> self(this);
  making_ = true;
  setFailure(std::nullopt);
  emit makingChanged();
  std::optional<SourceRequest> request;
  std::optional<QString> sourceURL;
  std::optional<QString> coverURL;
  switch (mode_) {
    case Mode::Link: {
      const QUrl url = *linkAddress(link_);
      request = SourceRequest::link(url);
      sourceURL = url.toString(QUrl::FullyEncoded);
      // The cover comes only from a preview that has already arrived; the make does not wait for
      // one.
      if (preview_ && preview_->image) coverURL = preview_->image;
      break;
    }
    case Mode::Text: {
      QString title = title_.trimmed();
      // An empty title falls back to the first line of the trimmed text, cut to 80 characters:
      // "\n\nHello\nworld" gives "Hello".
      if (title.isEmpty()) title = text_.trimmed().section(QLatin1Char('\n'), 0, 0).left(80).trimmed();
      request = SourceRequest::text(text_, title);
      break;
    }
    case Mode::File: {
      const auto kind = documentKindOf(file_);
      if (!kind) {
        setFailure(QString::fromLatin1(kNotAFile));
        break;
      }
      const DocumentResult document = co_await readDocument(services_.documents, file_, *kind);
      if (!self) co_return;
      if (!document) {
        setFailure(document.error().message);
        break;
      }
      request = documentRequest(document.text(), *kind);
      break;
    }
  }
  // Both file failures end here with their line already set, so the fields come back with the
  // reason showing.
  if (!request) {
    making_ = false;
    emit makingChanged();
    co_return;
  }
  const store::Ref<StoredReading> made = co_await maker_.make(*request, sourceURL, coverURL);
  if (!self) co_return;
  // Cleared before the failure is set, so that a listener to either signal finds the model ready
  // to start again.
  making_ = false;
  if (!made) {
    setFailure(maker_.failure().value_or(QStringLiteral("Couldn't make the reading. Try again.")));
    emit makingChanged();
    co_return;
  }
  emit makingChanged();
  onMade(made);
}

}  // namespace dravin
