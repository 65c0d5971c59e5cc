#pragma once

#include <QString>

// Proof Key for Code Exchange (RFC 7636, method S256): the sign-in keeps a
// random verifier to itself and sends only its challenge to the browser, so
// a code that reaches us is worth nothing to anyone without the verifier.
namespace dravin::Pkce {

// 32 bytes of the system's cryptographic random generator, base64url without
// padding: 43 characters.
QString makeVerifier();

// base64url (no padding) of the SHA-256 of the verifier's ASCII bytes.
QString challenge(const QString& verifier);

}  // namespace dravin::Pkce
