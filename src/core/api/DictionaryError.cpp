/*
 * Each factory sets the kind and only the fields that belong to it; the others keep their
 * defaults, so two errors built alike compare equal. The message is looked up on each call from
 * the kind, and only a bad response puts its status number into it.
 */
#include "core/api/DictionaryError.h"

#include <QCoreApplication>

namespace dravin {

DictionaryError DictionaryError::badResponse(int status, std::optional<QString> code) {
  DictionaryError e;
  e.kind_ = Case::BadResponse;
  e.status_ = status;
  e.code_ = std::move(code);
  return e;
}

DictionaryError DictionaryError::decoding(QString reason) {
  DictionaryError e;
  e.kind_ = Case::Decoding;
  e.reason_ = std::move(reason);
  return e;
}

DictionaryError DictionaryError::offline() {
  DictionaryError e;
  e.kind_ = Case::Offline;
  return e;
}

QString DictionaryError::errorDescription() const {
  switch (kind_) {
    case Case::BadResponse:
      return QCoreApplication::translate("DictionaryError", "사전 서버 오류 (%1)").arg(status_);
    case Case::Decoding:
      return QCoreApplication::translate("DictionaryError", "사전 응답을 읽지 못했어요.");
    case Case::Offline:
      return QCoreApplication::translate("DictionaryError", "네트워크에 연결되어 있지 않아요.");
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new case lacks its message.
  return {};
}

}  // namespace dravin
