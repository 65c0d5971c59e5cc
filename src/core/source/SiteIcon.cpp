/*
 * Looks up a site's icon by host: first in memory, then on disk, then over the network. keyOf()
 * reduces an address to the host that keys the in-memory sets, names the PNG file and forms the
 * download address. icon() returns at once; when it has nothing, fetch() carries on as a coroutine
 * and moves the host from loading_ to either icons_ or missing_. A successful fetch emits
 * arrivalsChanged, after which asking again finds the image.
 */
#include "core/source/SiteIcon.h"

#include <QDir>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <qcoro/qcoronetworkreply.h>

#include <memory>


namespace dravin {

namespace {

constexpr const char* kPaths[] = {"/apple-touch-icon.png", "/favicon.ico"};

// Deletion waits for the event loop because the coroutine can resume inside the reply's own
// finished signal, where deleting it directly would destroy an object still in use.
struct LaterDelete {
  void operator()(QNetworkReply* reply) const {
    if (reply != nullptr) reply->deleteLater();
  }
};

// Expects lower case, which keyOf() ensures beforehand. Slashes and colons fail, so a host can't
// act as a path.
bool isHostCharacter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
         c == QLatin1Char('-') || c == QLatin1Char('_');
}

// One icon from one address: an HTTP 200 whose body (at most 1 MiB) is an
// image at least 16 points wide; nothing otherwise.
QCoro::Task<std::optional<QImage>> download(QNetworkAccessManager& network, QUrl url) {
  QNetworkRequest request(url);
  request.setRawHeader("Accept", "image/*");
  request.setTransferTimeout(static_cast<int>(SiteIcon::kRequestTimeout.count()));
  std::unique_ptr<QNetworkReply, LaterDelete> reply(network.get(request));
  QNetworkReply* r = reply.get();
  // The total is -1 while the size is unknown, so the received count is tested too. Aborting
  // finishes the reply with an error, which ends the wait below and yields nothing.
  QObject::connect(r, &QNetworkReply::downloadProgress, r, [r](qint64 received, qint64 total) {
    if (received > SiteIcon::kLargestDownload || total > SiteIcon::kLargestDownload) r->abort();
  });
  co_await qCoro(r).waitForFinished();
  if (r->error() != QNetworkReply::NoError) co_return std::nullopt;
  if (r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) co_return std::nullopt;
  // One byte beyond the limit is requested so that a body of exactly 1048576 bytes passes and a
  // longer one shows itself.
  const QByteArray body = r->read(SiteIcon::kLargestDownload + 1);
  if (body.size() > SiteIcon::kLargestDownload) co_return std::nullopt;
  QImage image;
  if (!image.loadFromData(body)) co_return std::nullopt;
  if (image.deviceIndependentSize().width() < SiteIcon::kNarrowest) co_return std::nullopt;
  co_return image;
}

}  // namespace

SiteIcon::SiteIcon(QString folder, QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), network_(network) {
  QDir().mkpath(folder_);
}

QString SiteIcon::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Dravin/Icons");
}

std::optional<QString> SiteIcon::keyOf(const QUrl& url) {
  // FullyEncoded gives a non-ASCII host in its IDNA ("xn--") form.
  const QString host = url.host(QUrl::FullyEncoded).toLower();
  if (host.isEmpty() || host.size() > kLongestHost) return std::nullopt;
  // A leading, trailing or doubled dot leaves an empty label, so ".." is refused as well.
  for (const QString& label : host.split(QLatin1Char('.'))) {
    if (label.isEmpty() || label.size() > kLongestLabel) return std::nullopt;
    for (QChar c : label) {
      if (!isHostCharacter(c)) return std::nullopt;
    }
  }
  return host;
}

QString SiteIcon::fileFor(const QString& host) const { return QDir(folder_).filePath(host + QStringLiteral(".png")); }

std::optional<QImage> SiteIcon::icon(const QUrl& url) {
  const std::optional<QString> key = keyOf(url);
  if (!key) return std::nullopt;
  if (const auto it = icons_.constFind(*key); it != icons_.constEnd()) return it.value();
  // Tested before the disk, so a failed host costs neither a file read nor another request.
  if (missing_.contains(*key)) return std::nullopt;
  const QString file = fileFor(*key);
  QImage onDisk;
  // A file that is absent or can't be decoded falls through to the fetch, which writes it anew.
  if (onDisk.load(file)) {
    icons_.insert(*key, onDisk);
    return onDisk;
  }
  fetch(*key, file);
  return std::nullopt;
}

// Takes its strings by value: icon() drops the returned task and its locals are gone while the
// download still runs.
QCoro::Task<> SiteIcon::fetch(QString host, QString file) {
  if (loading_.contains(host)) co_return;
  loading_.insert(host);
  // Becomes null when the cache is destroyed, so it must be tested after each wait before any
  // member is touched.
  const QPointer<SiteIcon> self(this);
  QNetworkAccessManager& network = network_;
  for (const char* path : kPaths) {
    const QUrl address(QStringLiteral("https://") + host + QLatin1String(path), QUrl::StrictMode);
    if (!address.isValid()) continue;
    const std::optional<QImage> image = co_await download(network, address);
    if (!self) co_return;  // the cache went away while we waited
    if (!image) continue;
    // Written whole or not at all; when it cannot be written the icon is
    // still shown from memory for this run.
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && image->save(&out, "PNG")) out.commit();
    // The image is stored and the host released before the signal, since a directly connected slot
    // may call icon() at once and must find it.
    icons_.insert(host, *image);
    loading_.remove(host);
    ++arrivals_;
    emit arrivalsChanged(arrivals_);
    co_return;
  }
  // Reached only when neither path gave a usable image.
  missing_.insert(host);
  loading_.remove(host);
}

}  // namespace dravin
