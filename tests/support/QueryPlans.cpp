/*
 * Collects SQL through SQLite's statement trace and later explains it. The constructor registers
 * traced() with this object as its context, traced() adds each text to statements_, and scansOf()
 * prepares those texts again on a second connection. That connection is not traced, so explaining
 * adds nothing to the set being walked.
 */
#include "support/QueryPlans.h"

#include <sqlite3.h>

#include <QRegularExpression>

namespace dravin::test {

QueryPlans::QueryPlans(sqlite3* connection, QString path) : connection_(connection), path_(std::move(path)) {
  sqlite3_trace_v2(connection_, SQLITE_TRACE_STMT, &QueryPlans::traced, this);
}

// An empty mask and no callback end the trace. The connection must still be open here, and without
// this it would go on calling into a destroyed object.
QueryPlans::~QueryPlans() { sqlite3_trace_v2(connection_, 0, nullptr, nullptr); }

int QueryPlans::traced(unsigned type, void* self, void* statement, void*) {
  if (type != SQLITE_TRACE_STMT) return 0;
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql != nullptr) static_cast<QueryPlans*>(self)->statements_.insert(sql);
  return 0;
}

QStringList QueryPlans::scansOf(const QStringList& tables) const {
  QStringList found;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails, and it has to be closed all the
    // same.
    sqlite3_close(db);
    return {QStringLiteral("cannot open %1 to read the plans").arg(path_)};
  }
  for (const std::string& sql : statements_) {
    // Only text that begins with SELECT in capitals is explained; writes and the like are passed
    // over.
    if (sql.rfind("SELECT", 0) != 0) continue;
    sqlite3_stmt* plan = nullptr;
    const std::string explain = "EXPLAIN QUERY PLAN " + sql;
    if (sqlite3_prepare_v2(db, explain.c_str(), -1, &plan, nullptr) != SQLITE_OK) {
      found << QStringLiteral("cannot explain %1: %2").arg(QString::fromStdString(sql), QString::fromUtf8(sqlite3_errmsg(db)));
      sqlite3_finalize(plan);
      continue;
    }
    while (sqlite3_step(plan) == SQLITE_ROW) {
      // Column 3 of a plan row is its readable detail.
      const QString detail = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
      for (const QString& table : tables) {
        static const QRegularExpression scan(QStringLiteral("^SCAN (\\S+)"));
        const QRegularExpressionMatch m = scan.match(detail);
        // "SCAN word USING INDEX i" captures "word" and counts if that table was asked for; a
        // "SEARCH word" row does not match.
        if (m.hasMatch() && m.captured(1) == table) found << detail + QStringLiteral(" in ") + QString::fromStdString(sql);
      }
    }
    sqlite3_finalize(plan);
  }
  sqlite3_close(db);
  return found;
}

}  // namespace dravin::test
