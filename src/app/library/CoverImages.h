#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace dravin {

// The pictures of reading covers, loaded from the addresses the server and
// sync give: only over http or https, only from a 2xx reply, at most 10 MiB
// read as it arrives, decoded by QImageReader within its allocation limit.
// A failed load is tried once more 0.4 s later; then the cover has no
// picture. The last 200 pictures are kept in memory for the process's life
// (nothing on disk); loads of one address at once are not shared. GUI thread.
class CoverImages : public QObject {
  Q_OBJECT

 public:
  static constexpr int kCacheSize = 200;
  static constexpr qint64 kMaxBytes = qint64{10} * 1024 * 1024;
  static constexpr std::chrono::milliseconds kRetryDelay{400};
  static constexpr int kTries = 2;
  // Per try: no data for this long ends it.
  static constexpr std::chrono::milliseconds kTransferTimeout{30000};
  // What QImageReader may allocate for one picture.
  static constexpr int kAllocationLimitMiB = 64;

  explicit CoverImages(QNetworkAccessManager& network, QObject* parent = nullptr);

  // The address a stored cover address names, when it is an http or https
  // address with a host; none otherwise (no picture is loaded for it).
  static std::optional<QUrl> addressOf(const std::optional<QString>& coverURL);

  std::optional<QImage> cached(const QUrl& address) const;
  // Loads the picture, from the cache when it holds it, and hands it to
  // `done` (none after the last failed try) unless `context` went first,
  // which stops the load.
  using Done = std::function<void(const std::optional<QImage>&)>;
  void load(const QUrl& address, QObject* context, Done done);

  // Requests sent since the start (tests count the tries).
  int requests() const { return requests_; }

 private:
  void attempt(const QUrl& address, QPointer<QObject> context, Done done, int tryNumber);

  QNetworkAccessManager& network_;
  mutable QCache<QString, QImage> cache_{kCacheSize};
  int requests_ = 0;
};

}  // namespace dravin
