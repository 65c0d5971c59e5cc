/*
 * Runs withoutQueries over log lines and compares the whole result, so the text around an address
 * is checked as well as the cut. An address loses everything from its first ? or # up to the next
 * space, custom schemes included, and two addresses in one line are cut separately. A question
 * mark outside an address stays.
 */
#include "platform/logging/Redact.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(Redact, AddressesLoseTheirQueriesAndFragmentsAndNothingElseChanges) {
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {"Error transferring https://abc.backend.example/auth/v1/token?grant_type=pkce - server replied: Bad Request",
       "Error transferring https://abc.backend.example/auth/v1/token - server replied: Bad Request"},
      {"opened dravin-mac://auth-callback?code=secret123 twice", "opened dravin-mac://auth-callback twice"},
      {"dravin-mac://auth-callback#access_token=eyJ", "dravin-mac://auth-callback"},
      {"https://a.example/rest/v1/words?user_id=eq.X&lemma=in.(%22a%22) and https://b.example/x?y",
       "https://a.example/rest/v1/words and https://b.example/x"},
      {"HTTP 400: what? is this", "HTTP 400: what? is this"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(withoutQueries(QString::fromUtf8(c.text)), QString::fromUtf8(c.logged));
  }
}

}  // namespace
}  // namespace dravin
