/*
 * Hosts the video player in a web page compiled into the program and keeps the window on it. The
 * constructor sets the permissions, publishes the bridge object on a web channel and installs the
 * script that connects to it; start() then loads the page. Navigations pass through
 * acceptNavigationRequest(), which judges frames and the main window by different rules, while new
 * windows become short-lived ExternalLink pages that only hand their address on.
 */
#include "platform/video/PlayerPage.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "platform/logging/Log.h"
#include "platform/video/PlayerBridge.h"

namespace dravin {

namespace {

// A missing resource gives an empty text and a warning; the page is still built, but without that
// part of its script.
QString resourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcApp, "video player: %s is missing", qUtf8Printable(path));
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

// A page the player opened in a new window: its first address goes to the
// browser when it is a web link, and the page goes.
class ExternalLink : public QWebEnginePage {
 public:
  ExternalLink(QWebEngineProfile* profile, PlayerPage::OpenExternally open, QObject* parent)
      : QWebEnginePage(profile, parent), open_(std::move(open)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if ((url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) && open_) open_(url);
    // The engine is still inside a call on this page, so deletion waits for the event loop.
    // Refusing the navigation means nothing is ever loaded here.
    deleteLater();
    return false;
  }

 private:
  PlayerPage::OpenExternally open_;
};

}  // namespace

PlayerPage::PlayerPage(QWebEngineProfile* profile, const QString& videoID, const PlayerSource& source,
                       OpenExternally openExternally, QObject* parent)
    : QWebEnginePage(profile, parent),
      source_(source),
      openExternally_(std::move(openExternally)),
      bridge_(new PlayerBridge(configOf(videoID, source), this)),
      channel_(new QWebChannel(this)) {
  QWebEngineSettings* s = settings();
  // The page is ours, compiled in; it loads the player's script from the web.
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
  s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
  // Lets a play command from the bridge start the video without a click in the page first.
  s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);

  channel_->registerObject(QStringLiteral("bridge"), bridge_);
  // The channel's transport exists only in the world named here, so the script below has to run in
  // the same one.
  setWebChannel(channel_, QWebEngineScript::ApplicationWorld);
  QWebEngineScript script;
  script.setName(QStringLiteral("dravin-player-bridge"));
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setRunsOnSubFrames(false);
  // The channel library comes first because the bridge script builds on it. The newline keeps a
  // comment on the library's last line from swallowing the start of the next script.
  script.setSourceCode(resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n') +
                       resourceText(QStringLiteral(":/video/bridge.js")));
  scripts().insert(script);
}

PlayerPage::~PlayerPage() = default;

QUrl PlayerPage::pageUrl() { return QUrl(QStringLiteral("qrc:/video/player.html")); }

// Building the text through QJsonDocument escapes quotes and backslashes, so no value can break
// out of its string.
QString PlayerPage::configOf(const QString& videoID, const PlayerSource& source) {
  const QJsonObject config{{QStringLiteral("videoId"), videoID},
                           {QStringLiteral("api"), source.api.toString(QUrl::FullyEncoded)},
                           {QStringLiteral("host"), source.host}};
  return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
}

void PlayerPage::start() { load(pageUrl()); }

bool PlayerPage::isPlayerPage(const QUrl& url) {
  // The engine writes the address as "qrc:///video/player.html".
  return url.scheme() == QLatin1String("qrc") && url.host().isEmpty() && url.path() == pageUrl().path() &&
         !url.hasQuery();
}

bool PlayerPage::isPlayerFrame(const QUrl& url) const {
  // The player's frames, and the empty frames its script makes.
  if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("about")) return true;
  // The source's own origin, where tests serve the player on loopback.
  return url.scheme() == source_.api.scheme() && url.host() == source_.api.host() && url.port() == source_.api.port();
}

bool PlayerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  if (!isMainFrame) {
    if (isPlayerFrame(url)) return true;
    emit navigationRefused(url);
    return false;
  }
  // The load from start() and a reload pass here. A clicked link to the player page itself is
  // refused, and as its scheme is qrc it is not sent to the browser either.
  if (isPlayerPage(url) && type != NavigationTypeLinkClicked) return true;
  const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
  if (web && type == NavigationTypeLinkClicked && openExternally_) openExternally_(url);
  qCInfo(lcApp, "video player: staying on the player page");
  emit navigationRefused(url);
  return false;
}

// The new page has this one as its parent, so it is freed with the player even if no navigation
// ever reaches it.
QWebEnginePage* PlayerPage::createWindow(WebWindowType) { return new ExternalLink(profile(), openExternally_, this); }

}  // namespace dravin
