/*
 * Checks the name shown for a page's address with two tables, each row holding an address and the
 * exact text SiteName::of must return. The first table has sites with a name of their own; the
 * second has addresses that fall back to their host, or to the whole address when no host is left
 * to show. Rows share no state, so a site is covered by adding one.
 */
#include "core/source/SiteName.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

// Subdomains inherit a name, as m.youtube.com does from YouTube, but a service can be named apart
// from its parent: docs.google.com is Google Docs and gemini.google.com is Gemini.
TEST(SiteName, NamesKnownSitesAndTheirSubdomains) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://WWW.ChatGPT.com/c/123", "ChatGPT"},
      {"https://chat.openai.com/", "ChatGPT"},
      {"https://claude.ai/chat/1", "Claude"},
      {"https://gemini.google.com/app", "Gemini"},
      {"https://www.perplexity.ai/search", "Perplexity"},
      {"https://www.youtube.com/watch?v=1", "YouTube"},
      {"https://youtu.be/1", "YouTube"},
      {"https://m.youtube.com/watch?v=1", "YouTube"},
      {"https://old.reddit.com/r/french", "Reddit"},
      {"https://x.com/someone", "X"},
      {"https://twitter.com/someone", "X"},
      {"https://medium.com/@a/b", "Medium"},
      {"https://someone.substack.com/p/x", "Substack"},
      {"https://github.com/a/b", "GitHub"},
      {"https://www.notion.so/page", "Notion"},
      {"https://team.notion.site/page", "Notion"},
      {"https://docs.google.com/document/d/1", "Google Docs"},
      {"https://fr.wikipedia.org/wiki/Chat", "Wikipedia"},
      {"https://fr.m.wikipedia.org/wiki/Chat", "Wikipedia"},
      {"https://www.nytimes.com/2024/01/01/a.html", "The New York Times"},
      {"https://www.theguardian.com/world", "The Guardian"},
      {"https://www.bbc.com/news", "BBC"},
      {"https://www.bbc.co.uk/news", "BBC"},
      {"https://www.economist.com/a", "The Economist"},
      {"https://www.spiegel.de/politik", "Der Spiegel"},
      {"https://www.zeit.de/index", "Die Zeit"},
      {"https://www.linkedin.com/in/x", "LinkedIn"},
      {"https://news.ycombinator.com/item?id=1", "Hacker News"},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteName::of(QUrl(QLatin1String(c.url))), QLatin1String(c.name)) << c.url;
}

TEST(SiteName, OtherAddressesShowTheirHostOrThemselves) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://ycombinator.com/companies", "ycombinator.com"},  // a parent of a known host is not that host
      {"https://google.com/", "google.com"},
      {"https://WWW.Example.ORG/path", "example.org"},
      {"https://www.www.example.org/", "www.example.org"},  // "www." goes once
      {"https://www./", "https://www./"},
      {"file:///home/me/notes.txt", "file:///home/me/notes.txt"},
      {"file:///home/me/my notes.txt", "file:///home/me/my%20notes.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(SiteName::of(QUrl(QString::fromUtf8(c.url))), QLatin1String(c.name)) << c.url;
}

}  // namespace
}  // namespace dravin
