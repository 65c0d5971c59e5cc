#pragma once

#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace dravin::test {

// What a web browser does with the backend's sign-in address in the tests:
// asks for it and reads where it is sent back to. The double's provider
// signs in at once, so the answer is the redirect to the application's
// callback address. Empty when there was no redirect (within 30 s).
QString followSignIn(QNetworkAccessManager& network, const QUrl& address);

// The query item `name` of an address (the code of a callback).
QString queryItem(const QString& address, const QString& name);

}  // namespace dravin::test
