/*
 * Checks the PKCE helpers: the challenge against a published example, and generated verifiers for
 * form and uniqueness.
 */
#include "core/backend/Pkce.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(Pkce, TheChallengeOfRfc7636sExampleVerifier) {
  EXPECT_EQ(Pkce::challenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(Pkce, VerifiersAre43UnreservedCharactersAndNeverRepeat) {
  static const QRegularExpression unreserved(QStringLiteral("^[A-Za-z0-9_\\-]{43}$"));
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString verifier = Pkce::makeVerifier();
    EXPECT_TRUE(unreserved.match(verifier).hasMatch()) << verifier.toStdString();
    seen.insert(verifier);
  }
  // The set drops duplicates, so a single repeated verifier would leave fewer than 200.
  EXPECT_EQ(seen.size(), 200);
}

}  // namespace
}  // namespace dravin
