#pragma once

#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace dravin {

// The one shared cache of web sites' icons, for the badges of sources. It
// answers from memory or from its PNG files at once and otherwise fetches
// the icon in the background ("/apple-touch-icon.png", then "/favicon.ico"),
// counting each arrival in `arrivals`, which views watch to ask again.
//
// Files live in $XDG_DATA_HOME/Dravin/Icons, one per host ("<host>.png", the
// host lower-cased with nothing removed). A file, once written, is used
// without any check of its age; a host whose fetch failed is remembered
// only until the next start. At most one fetch per host runs at a time.
// GUI thread only.
class SiteIcon : public QObject {
  Q_OBJECT
  Q_PROPERTY(int arrivals READ arrivals NOTIFY arrivalsChanged)

 public:
  static constexpr std::chrono::milliseconds kRequestTimeout{6000};
  static constexpr int kNarrowest = 16;             // points; narrower icons are not used
  static constexpr qint64 kLargestDownload = 1 << 20;  // bytes, checked before decoding
  static constexpr int kLongestHost = 253;
  static constexpr int kLongestLabel = 63;

  // Makes the folder (and its parents) when it is missing; a failure is not
  // reported, later reads and writes simply fail. Icons are fetched through
  // `network`, which outlives this.
  SiteIcon(QString folder, QNetworkAccessManager& network, QObject* parent = nullptr);

  static QString defaultFolder();

  // The site's icon when it is in memory or on disk; otherwise nothing for
  // now, and a fetch is started unless one runs or the host failed before.
  std::optional<QImage> icon(const QUrl& url);

  // How many icons have arrived from the network since start; only grows.
  int arrivals() const { return arrivals_; }
  bool isLoading(const QString& host) const { return loading_.contains(host); }
  bool isMissing(const QString& host) const { return missing_.contains(host); }
  const QString& folder() const { return folder_; }

  // The host of an address as it keys icons and names files: lower case,
  // non-ASCII names in their IDNA form, and only when it is a valid DNS host
  // name (letters, digits, "-", "_" and dots; no empty label; at most 253
  // characters). A host from a captured page must never name a file outside
  // the folder.
  static std::optional<QString> keyOf(const QUrl& url);

 signals:
  void arrivalsChanged(int arrivals);

 private:
  QCoro::Task<> fetch(QString host, QString file);
  QString fileFor(const QString& host) const;

  QString folder_;
  QNetworkAccessManager& network_;
  int arrivals_ = 0;
  QHash<QString, QImage> icons_;
  QSet<QString> missing_;
  QSet<QString> loading_;
};

}  // namespace dravin
