#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebChannel;
class QWebEngineProfile;

namespace dravin {

class PlayerBridge;

// Where the player's script comes from and which host serves the embedded
// player. Tests point them at a double of their own on loopback.
struct PlayerSource {
  QUrl api = QUrl(QStringLiteral("https://www.youtube.com/iframe_api"));
  QString host = QStringLiteral("https://www.youtube-nocookie.com");
};

// The local page that holds the embedded video player. It stays on that
// page: any other navigation of its window is refused, and a link the
// learner follows (http or https) opens in the browser instead, as does a
// page the player tries to open in a new window. Frames inside it may load
// the player's own https pages only.
class PlayerPage : public QWebEnginePage {
  Q_OBJECT

 public:
  using OpenExternally = std::function<void(const QUrl&)>;

  // A page for the video `videoID` (checked by the caller) over `profile`.
  PlayerPage(QWebEngineProfile* profile, const QString& videoID, const PlayerSource& source,
             OpenExternally openExternally, QObject* parent = nullptr);
  ~PlayerPage() override;

  // The player page: compiled in, "qrc:/video/player.html".
  static QUrl pageUrl();
  static bool isPlayerPage(const QUrl& url);
  // The settings handed to the page, as JSON text: the id and the source.
  static QString configOf(const QString& videoID, const PlayerSource& source);

  PlayerBridge& bridge() { return *bridge_; }
  // Loads the player page.
  void start();

 signals:
  void navigationRefused(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  bool isPlayerFrame(const QUrl& url) const;

  PlayerSource source_;
  OpenExternally openExternally_;
  PlayerBridge* bridge_;
  QWebChannel* channel_;
};

}  // namespace dravin
