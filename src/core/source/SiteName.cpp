#include "core/source/SiteName.h"

#include <QLatin1String>

#include <utility>

namespace dravin::SiteName {
namespace {

// Hosts in lower case without "www."; a subdomain gets its domain's name.
constexpr std::pair<const char*, const char*> kKnown[] = {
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

const char* knownName(const QString& host) {
  for (const auto& [known, name] : kKnown) {
    if (host == QLatin1String(known)) return name;
  }
  return nullptr;
}

}  // namespace

QString of(const QUrl& url) {
  QString host = url.host(QUrl::FullyEncoded).toLower();
  if (host.startsWith(QLatin1String("www."))) host.remove(0, 4);
  if (host.isEmpty()) return url.toString(QUrl::FullyEncoded);
  QString name = host;
  // Tries the full host first and drops one leading label at a time, so the most specific entry
  // wins. "en.wikipedia.org" misses, then "wikipedia.org" gives "Wikipedia"; "maps.google.com"
  // gets down to "com" without a match and is returned as the host.
  while (!name.isEmpty()) {
    if (const char* display = knownName(name)) return QString::fromUtf8(display);
    const auto dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) break;
    name = name.mid(dot + 1);
  }
  return host;
}

}  // namespace dravin::SiteName
