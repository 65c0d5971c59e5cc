#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QUuid>

// What the tests of the synchronised rows share: instants written as text,
// rows read back as objects, and the signed-in account.
namespace dravin::test {

inline QDateTime at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }
inline QDateTime epoch(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC); }
inline QJsonObject object(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// The account, written in lower case to show that rows write it in upper.
inline const QUuid kUser = QUuid::fromString(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));

}  // namespace dravin::test
