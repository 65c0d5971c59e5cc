#pragma once

#include <QString>
#include <QStringList>

#include <set>
#include <string>

struct sqlite3;

namespace dravin::test {

// Records the statements a connection runs while it lives, then asks SQLite
// how it reads each (EXPLAIN QUERY PLAN, on a connection of its own to the
// same file): a figure that must stay fast on a large notebook reads its
// tables through an index, never row by row.
class QueryPlans {
 public:
  QueryPlans(sqlite3* connection, QString path);
  ~QueryPlans();
  QueryPlans(const QueryPlans&) = delete;
  QueryPlans& operator=(const QueryPlans&) = delete;

  // The statements run since this was made, as written (parameters unbound).
  const std::set<std::string>& statements() const { return statements_; }
  // Every step of the recorded statements' plans that reads one of `tables`
  // whole ("SCAN <table>", with or without an index), with its statement.
  QStringList scansOf(const QStringList& tables) const;

 private:
  static int traced(unsigned type, void* self, void* statement, void*);
  sqlite3* connection_;
  QString path_;
  std::set<std::string> statements_;
};

}  // namespace dravin::test
