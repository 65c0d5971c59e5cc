/*
 * Finds a display name for a web address by looking its host up in a fixed table, dropping the
 * leftmost label after each miss. Without a match the host itself is the name, and an address with
 * no host is returned whole.
 */
#include "core/capture/SiteName.h"

#include <string_view>

namespace dravin {

namespace {

struct Known {
  std::string_view host;  // lower case, without "www."
  std::string_view name;
};

constexpr Known kKnown[] = {
    {"chatgpt.com", "ChatGPT"},
    {"chat.openai.com", "ChatGPT"},
    {"claude.ai", "Claude"},
    {"gemini.google.com", "Gemini"},
    {"perplexity.ai", "Perplexity"},
    {"youtube.com", "YouTube"},
    {"youtu.be", "YouTube"},
    {"m.youtube.com", "YouTube"},
    {"reddit.com", "Reddit"},
    {"x.com", "X"},
    {"twitter.com", "X"},
    {"medium.com", "Medium"},
    {"substack.com", "Substack"},
    {"github.com", "GitHub"},
    {"notion.so", "Notion"},
    {"notion.site", "Notion"},
    {"docs.google.com", "Google Docs"},
    {"wikipedia.org", "Wikipedia"},
    {"nytimes.com", "The New York Times"},
    {"theguardian.com", "The Guardian"},
    {"bbc.com", "BBC"},
    {"bbc.co.uk", "BBC"},
    {"economist.com", "The Economist"},
    {"spiegel.de", "Der Spiegel"},
    {"zeit.de", "Die Zeit"},
    {"linkedin.com", "LinkedIn"},
    {"news.ycombinator.com", "Hacker News"},
};

std::optional<QString> knownName(QStringView host) {
  const QByteArray latin = host.toLatin1();
  // A view into `latin`, which must outlive the loop. The match is exact, so callers pass lower
  // case.
  const std::string_view h(latin.constData(), size_t(latin.size()));
  for (const Known& k : kKnown) {
    if (k.host == h) return QString::fromUtf8(k.name.data(), qsizetype(k.name.size()));
  }
  return std::nullopt;
}

}  // namespace

QString SiteName::of(const QUrl& url) {
  // The encoded form is ASCII, so the Latin-1 conversion in knownName loses nothing.
  QString host = url.host(QUrl::FullyEncoded).toLower();
  if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
  if (host.isEmpty()) return url.toString(QUrl::FullyEncoded);
  // The host, then each parent domain in turn: a subdomain of a known site
  // takes its name, while a parent of a known host does not.
  QStringView rest(host);
  // "en.m.wikipedia.org" misses, then "m.wikipedia.org", then "wikipedia.org" matches.
  // "mail.google.com" runs down to "com" and keeps its full host.
  while (!rest.isEmpty()) {
    if (auto name = knownName(rest)) return *name;
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0) break;
    rest = rest.mid(dot + 1);
  }
  return host;
}

}  // namespace dravin
