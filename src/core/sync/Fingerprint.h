#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "platform/store/OptionalText.h"

namespace dravin {

class Capture;
class Word;
class WrittenSentence;

// The text by which a device tells that a record changed since its row was
// last stored or pulled: the SHA-256, in 64 lower-case hexadecimal digits,
// of the record's synchronised fields, each written as one entry. Only
// fingerprints made here and kept on this computer are ever compared; none
// is part of a row.
//
// Entries are joined by U+0001; an absent one is U+0000 followed by "nil";
// a list's elements are joined by U+0002 (an empty list is the empty text).
// Texts are hashed unchanged, whatever they hold.
class Fingerprint {
 public:
  Fingerprint() { bytes_.reserve(1024); }

  Fingerprint& text(const QString& text);
  Fingerprint& text(const std::optional<QString>& text);
  Fingerprint& text(const store::OptionalText& text);
  Fingerprint& list(const QStringList& texts);
  Fingerprint& integer(qint64 value);
  // The shortest decimal text that reads back as the same number, with a
  // fractional part for whole numbers too ("13.0"); "nan" and "inf" for the
  // numbers that have none.
  Fingerprint& number(double value);
  Fingerprint& flag(bool value);
  Fingerprint& instant(const QDateTime& instant);
  Fingerprint& instant(const std::optional<QDateTime>& instant);
  // Upper-case canonical text with hyphens, or absent.
  Fingerprint& identifier(const std::optional<QUuid>& id);
  Fingerprint& absent();

  QString hex() const;

 private:
  void separate();
  void appendUtf8(const QString& text);

  QByteArray bytes_;
  bool first_ = true;
};

// The records uploaded by fingerprint, recomputed on every call.
QString syncFingerprint(const Word& word);
QString syncFingerprint(const Capture& capture);
QString syncFingerprint(const WrittenSentence& sentence);

// A word changed since its row was last stored or pulled: it has no synced
// fingerprint or one that differs. A pulled row is applied only to a word
// that has not changed (or was restored in the same pull).
bool hasChanges(const Word& word);
// A capture or sentence needs its row sent when it never had one (no sync
// id), was never fingerprinted, or changed since.
bool needsPush(const Capture& capture);
bool needsPush(const WrittenSentence& sentence);

}  // namespace dravin
