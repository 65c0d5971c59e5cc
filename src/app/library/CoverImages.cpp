/*
 * Fetches pictures over the network and hands each to a callback, from a memory cache when it can.
 * A caller first turns a stored address into a URL with addressOf, then calls load; a miss goes to
 * attempt, which sends one request, decodes the reply and caches the picture, or schedules itself
 * again. The handlers of one request share a byte buffer and a too-large flag, held by shared
 * pointers because they outlive the call that made them.
 */
#include "app/library/CoverImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "platform/logging/Log.h"

namespace dravin {

namespace {

std::optional<QImage> decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(CoverImages::kAllocationLimitMiB);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

}  // namespace

CoverImages::CoverImages(QNetworkAccessManager& network, QObject* parent) : QObject(parent), network_(network) {}

std::optional<QUrl> CoverImages::addressOf(const std::optional<QString>& coverURL) {
  if (!coverURL) return std::nullopt;
  const QUrl url(*coverURL, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  return url;
}

// Hands out a copy, which shares its pixels with the cached one, because a pointer into the cache
// would dangle once a later insert evicts the entry.
std::optional<QImage> CoverImages::cached(const QUrl& address) const {
  if (const QImage* image = cache_.object(address.toString())) return *image;
  return std::nullopt;
}

// On a cache hit `done` runs before this returns, so a caller must be ready for it by then.
void CoverImages::load(const QUrl& address, QObject* context, Done done) {
  if (const std::optional<QImage> image = cached(address)) {
    done(image);
    return;
  }
  attempt(address, QPointer<QObject>(context), std::move(done), 1);
}

void CoverImages::attempt(const QUrl& address, QPointer<QObject> context, Done done, int tryNumber) {
  if (!context) return;
  QNetworkRequest request(address);
  request.setTransferTimeout(int(kTransferTimeout.count()));
  // A redirect may only stay on http or https.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  ++requests_;
  QNetworkReply* reply = network_.get(request);
  auto bytes = std::make_shared<QByteArray>();
  auto tooLarge = std::make_shared<bool>(false);
  QPointer<CoverImages> self(this);

  // The reply goes with the cover that asked for it.
  connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
    // A reply without a declared length reads as 0 here and passes; the count in readyRead then
    // holds the limit.
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (declared > kMaxBytes) {
      *tooLarge = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::readyRead, reply, [reply, bytes, tooLarge] {
    if (*tooLarge) return;
    bytes->append(reply->readAll());
    if (bytes->size() > kMaxBytes) {
      *tooLarge = true;
      bytes->clear();
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [self, reply, bytes, tooLarge, address, context, done, tryNumber] {
    reply->deleteLater();
    if (!self || !context) return;
    std::optional<QImage> image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // abort() emits finished too, so the flag is set before each abort for size, and such a reply
    // is never decoded.
    if (!*tooLarge && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
      bytes->append(reply->readAll());
      if (bytes->size() <= kMaxBytes) image = decode(*bytes);
    }
    if (image) {
      // The cache owns the new image; each insert costs 1, so its limit counts pictures.
      self->cache_.insert(address.toString(), new QImage(*image));
      done(image);
      return;
    }
    // With kTries at 2, try 1 goes on to the timer and try 2 reports no picture.
    if (tryNumber >= kTries) {
      qCDebug(lcApp, "cover: no picture after %d tries", kTries);
      done(std::nullopt);
      return;
    }
    QTimer::singleShot(kRetryDelay, context.data(), [self, address, context, done, tryNumber] {
      if (self) self->attempt(address, context, done, tryNumber + 1);
    });
  });
}

}  // namespace dravin
