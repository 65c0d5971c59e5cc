/*
 * Derives what is shown and stored about the place a text was read from. cleanTitle() reduces the
 * raw window title, and longTitle(), shortName() and groupKey() choose between it, the page, the
 * document and the application, each in its own order. toJson() and fromJson() carry a source to
 * bytes and back, with addresses written by addressText() and read by parseURL(); equality and
 * hashing work on that same written form. The typed source and the two private-application sets
 * are built on first use and then shared.
 */
#include "core/source/Source.h"

#include <QGuiApplication>
#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "core/text/Graphemes.h"
#include "core/source/SiteName.h"
#include "core/text/TextKey.h"

namespace dravin {
namespace {

const QString kTyped = QStringLiteral("Typed");
const QString kUnknown = QStringLiteral("Unknown");

// Separators between a window's title and its application's name, in the
// order they are tried. Toolkits pad them with one space or more on each
// side ("Notes  — KWrite").
const QChar kTitleSeparators[] = {u'-', QChar(0x2014), QChar(0x2013), u'|'};

constexpr const char* kPrivateDesktopIDs[] = {
    // Other systems' identifiers.
    "com.kakao.KakaoTalkMac",
    "com.apple.MobileSMS",
    "com.apple.mail",
    "com.tinyspeck.slackmacgap",
    "com.hnc.Discord",
    "ru.keepcoder.Telegram",
    "org.telegram.desktop",
    "net.whatsapp.WhatsApp",
    "desktop.WhatsApp",
    "jp.naver.line.mac",
    "com.microsoft.teams2",
    "com.microsoft.teams",
    "org.whispersystems.signal-desktop",
    "com.facebook.archon",
    "com.microsoft.Outlook",
    "com.readdle.smartemail-Mac",
    "com.superhuman.electron",
    "com.google.Chrome.app.gmail",
    // Linux desktop-file ids (distribution packages and Flatpaks).
    "telegramdesktop",
    "telegram-desktop",
    "signal-desktop",
    "org.signal.Signal",
    "slack",
    "com.slack.Slack",
    "discord",
    "com.discordapp.Discord",
    "element-desktop",
    "im.riot.Riot",
    "io.element.Element",
    "whatsapp-for-linux",
    "com.github.eneshecan.WhatsAppForLinux",
    "io.github.mimbrero.WhatsAppDesktop",
    "com.rtosta.zapzap",
    "whatsdesk",
    "thunderbird",
    "org.mozilla.Thunderbird",
    "net.thunderbird.Thunderbird",
    "eu.betterbird.Betterbird",
    "evolution",
    "org.gnome.Evolution",
    "geary",
    "org.gnome.Geary",
    "kmail",
    "org.kde.kmail",
    "org.kde.kmail2",
    "org.kde.kontact",
    "teams-for-linux",
    "com.github.IsmaelMartinez.teams_for_linux",
    "skypeforlinux",
    "com.skype.Client",
    "mattermost-desktop",
    "com.mattermost.Desktop",
    "org.gnome.Fractal",
    "org.kde.neochat",
    "claws-mail",
    "org.claws_mail.Claws-Mail",
    "mailspring",
    "com.getmailspring.Mailspring",
    "im.dino.Dino",
    "org.gajim.Gajim",
    "pidgin",
    "im.pidgin.Pidgin",
    "org.gnome.Polari",
    "zulip",
    "org.zulip.Zulip",
    "viber",
    "com.viber.Viber",
};

constexpr const char* kPrivateAppNames[] = {
    // Names shown on other systems, in English and Korean.
    "KakaoTalk",
    "카카오톡",
    "Messages",
    "메시지",
    "Mail",
    "메일",
    "Slack",
    "Discord",
    "Telegram",
    "WhatsApp",
    "LINE",
    "Microsoft Teams",
    "Signal",
    "Messenger",
    "Microsoft Outlook",
    "Spark",
    "Superhuman",
    // Names of the Linux applications above.
    "Telegram Desktop",
    "Element",
    "WhatsApp for Linux",
    "WhatsApp Desktop",
    "ZapZap",
    "WhatsDesk",
    "Thunderbird",
    "Mozilla Thunderbird",
    "Thunderbird Mail",
    "Betterbird",
    "Evolution",
    "Geary",
    "KMail",
    "Kontact",
    "Teams for Linux",
    "Skype",
    "Mattermost",
    "Fractal",
    "NeoChat",
    "Claws Mail",
    "Mailspring",
    "Dino",
    "Gajim",
    "Pidgin",
    "Polari",
    "Zulip",
    "Viber",
};

// The array's length is deduced, so a table can grow without a count to update. Entries are
// decoded as UTF-8 because the name table holds Korean text.
template <size_t N>
QSet<QString> setOf(const char* const (&items)[N]) {
  QSet<QString> out;
  out.reserve(qsizetype(N));
  for (const char* item : items) out.insert(QString::fromUtf8(item));
  return out;
}

// The last path component, extension included ("/" for the root).
QString fileName(const QUrl& url) {
  // Decoded, so "/a%20b.txt" gives "a b.txt". Trailing slashes go first, or a folder's address
  // would have an empty name: "/home/ana/notes/" gives "notes".
  QString path = url.path(QUrl::FullyDecoded);
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (path == QLatin1String("/")) return path;
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString absolute(const QUrl& url) { return Source::addressText(url); }

// Keeps "no address" apart from an address, so that operator== and qHash can treat both cases
// alike.
std::optional<QString> addressOf(const std::optional<QUrl>& url) {
  if (!url) return std::nullopt;
  return Source::addressText(*url);
}

// Reads one optional text key: false when the value is there but not a text.
bool readText(const QJsonObject& object, const char* key, std::optional<QString>& out) {
  const QJsonValue value = object.value(QLatin1String(key));
  // An absent or null key succeeds and leaves `out` as it was; only a value of another type fails.
  if (value.isUndefined() || value.isNull()) return true;
  if (!value.isString()) return false;
  out = value.toString();
  return true;
}

bool readURL(const QJsonObject& object, const char* key, std::optional<QUrl>& out) {
  std::optional<QString> text;
  if (!readText(object, key, text)) return false;
  if (!text) return true;
  // An empty string is not the same as an absent key here: parseURL gives none for it, and the
  // read fails.
  out = Source::parseURL(*text);
  return out.has_value();
}

}  // namespace

std::optional<QString> Source::cleanTitle() const {
  if (!windowTitle) return std::nullopt;
  QString title = trimSpacesAndTabs(*windowTitle);
  if (title.isEmpty()) return std::nullopt;
  if (app) {
    // The application's name in any letter case ("Mousepad" in the title of
    // the program "mousepad"), after a separator with its spaces.
    for (const QChar separator : kTitleSeparators) {
      // With the application "KWrite", "Notes  — KWrite" is cut at the dash pass: the name starts
      // at 9, the dash is at 7, and the spaces before it reach back to 5, which leaves "Notes".
      // Once the title no longer ends with the name, no later separator can apply.
      if (!title.endsWith(*app, Qt::CaseInsensitive)) break;
      qsizetype at = title.size() - app->size();
      const qsizetype afterSeparator = at;
      while (at > 0 && isSpaceOrTab(title[at - 1])) --at;
      // At least one space or tab is needed between separator and name, and the check below asks
      // the same before the separator. "semi-KWrite" is therefore kept whole.
      if (at == afterSeparator || at == 0 || title[at - 1] != separator) continue;
      qsizetype before = --at;
      while (before > 0 && isSpaceOrTab(title[before - 1])) --before;
      if (before == at) continue;
      title.truncate(before);
    }
    // A title that is just the application's name tells nothing about the window, so callers fall
    // back to their next choice.
    if (title.isEmpty() || title.compare(*app, Qt::CaseInsensitive) == 0) return std::nullopt;
  }
  // A title that is a file's path ("/home/ana/notes.txt", with an editor's
  // mark of unsaved changes in front) names the file by its name.
  // A page's title is never one: "/r/books" is a page's name.
  const QStringView path = QStringView(title).mid(title.startsWith(u'*') ? 1 : 0);
  if (!web && (path.startsWith(u'/') || path.startsWith(u"~/"))) {
    const QStringView name = path.mid(path.lastIndexOf(u'/') + 1);
    // A path that ends in "/" has no last name; the title is then kept whole, a leading "*"
    // included.
    if (!name.isEmpty()) return name.toString();
  }
  return title;
}

QString Source::longTitle() const {
  const auto clean = cleanTitle();
  // A page's own title is preferred, but for a document without a page the file name beats the
  // window title. The title also serves when there is neither.
  if (clean && (web || !document)) return *clean;
  if (document) return fileName(*document);
  if (web) return SiteName::of(*web);
  return app.value_or(kUnknown);
}

QString Source::shortName() const {
  if (web) return SiteName::of(*web);
  if (document) return fileName(*document);
  if (const auto clean = cleanTitle()) return *clean;
  return app.value_or(kUnknown);
}

QString Source::groupKey() const {
  if (web) {
    const QUrl withoutFragment = web->adjusted(QUrl::RemoveFragment);
    return withoutFragment.isValid() ? absolute(withoutFragment) : web->toString();
  }
  if (document) return document->isLocalFile() ? document->toLocalFile() : document->path(QUrl::FullyDecoded);
  // The desktop id is preferred to the display name, and the clean title keeps the application's
  // suffix out of the key: "org.kde.kwrite|Notes". Missing parts are empty, so a source with no
  // fields gives "|".
  return desktopID.value_or(app.value_or(QString())) + QLatin1Char('|') + cleanTitle().value_or(QString());
}

// A source with no application is not typed, since an unset optional never equals a value. A
// title, document or page shows that the text came from a window, even if its application is
// called "Typed".
bool Source::isTyped() const { return app == kTyped && !web && !document && !windowTitle; }

QByteArray Source::toJson() const {
  // QJsonObject keeps its keys sorted, so the order of these inserts does not affect the bytes.
  QJsonObject object;
  if (app) object.insert(QLatin1String("app"), *app);
  if (desktopID) object.insert(QLatin1String("bundleID"), *desktopID);
  if (windowTitle) object.insert(QLatin1String("windowTitle"), *windowTitle);
  if (document) object.insert(QLatin1String("document"), absolute(*document));
  if (web) object.insert(QLatin1String("web"), absolute(*web));
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Source> Source::fromJson(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  Source source;
  // One unreadable field rejects the whole source instead of yielding a partly filled one. Keys
  // not named here are ignored.
  if (!readText(object, "app", source.app) || !readText(object, "bundleID", source.desktopID) ||
      !readText(object, "windowTitle", source.windowTitle) || !readURL(object, "document", source.document) ||
      !readURL(object, "web", source.web)) {
    return std::nullopt;
  }
  return source;
}

const Source& Source::typed() {
  static const Source source = [] {
    Source s;
    s.app = kTyped;
    // Read once, at the first call of typed(); the application's desktop file name must be set
    // before then, as a later change is not picked up.
    const QString own = QGuiApplication::desktopFileName();
    if (!own.isEmpty()) s.desktopID = own;
    return s;
  }();
  return source;
}

const QSet<QString>& Source::privateDesktopIDs() {
  static const QSet<QString> set = setOf(kPrivateDesktopIDs);
  return set;
}

const QSet<QString>& Source::privateAppNames() {
  static const QSet<QString> set = setOf(kPrivateAppNames);
  return set;
}

QString Source::addressText(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

bool Source::operator==(const Source& other) const {
  return app == other.app && desktopID == other.desktopID && windowTitle == other.windowTitle &&
         addressOf(document) == addressOf(other.document) && addressOf(web) == addressOf(other.web);
}

std::optional<QUrl> Source::parseURL(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  // Strict mode refuses what Qt's default tolerant mode would correct, such as a "%" without two
  // hex digits after it. Only the syntax is checked: "notes" passes as a relative URL.
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  return url;
}

// Must cover the fields as operator== compares them: addresses are hashed by their written form,
// so equal sources get equal hashes. The running seed makes the position count, so the same
// address as document or as page normally hashes differently.
size_t qHash(const Source& source, size_t seed) {
  QtPrivate::QHashCombine combine;
  auto hashOptional = [&](size_t s, const auto& value) { return value ? combine(s, qHash(*value)) : combine(s, 0); };
  seed = hashOptional(seed, source.app);
  seed = hashOptional(seed, source.desktopID);
  seed = hashOptional(seed, source.windowTitle);
  seed = hashOptional(seed, addressOf(source.document));
  seed = hashOptional(seed, addressOf(source.web));
  return seed;
}

}  // namespace dravin
