/*
 * Makes the two halves of a PKCE sign-in; the challenge hashes the verifier's text, not its raw
 * bytes, so that exact string must be kept for the code exchange.
 */
#include "core/backend/Pkce.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace dravin::Pkce {
namespace {

constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

}  // namespace

QString makeVerifier() {
  QByteArray bytes(32, Qt::Uninitialized);
  // The generator fills whole 32-bit words: 32 bytes are eight.
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(bytes.data()),
                                       reinterpret_cast<quint32*>(bytes.data() + bytes.size()));
  return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

QString challenge(const QString& verifier) {
  const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.toBase64(kBase64Url));
}

}  // namespace dravin::Pkce
