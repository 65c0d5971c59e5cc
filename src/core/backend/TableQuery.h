#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace dravin {

// A condition on a table's rows, in the backend's filter language: a
// comparison of a column with a value, membership in a list, or conditions
// joined by "or" / "and". Values are data whatever they hold: a lemma
// `a,b`, `x)` or `"q"` means exactly itself.
class Filter {
 public:
  static Filter eq(QString column, QString value) { return compare(std::move(column), "eq", std::move(value)); }
  static Filter neq(QString column, QString value) { return compare(std::move(column), "neq", std::move(value)); }
  static Filter gt(QString column, QString value) { return compare(std::move(column), "gt", std::move(value)); }
  static Filter gte(QString column, QString value) { return compare(std::move(column), "gte", std::move(value)); }
  static Filter lt(QString column, QString value) { return compare(std::move(column), "lt", std::move(value)); }
  static Filter lte(QString column, QString value) { return compare(std::move(column), "lte", std::move(value)); }
  static Filter in(QString column, QStringList values);
  static Filter isNull(QString column);
  static Filter anyOf(std::vector<Filter> filters);
  static Filter allOf(std::vector<Filter> filters);

  // The parameter this condition is at the top of a query: its name and its
  // value before percent-encoding ("lemma", "eq.a,b"; "or", "(…)").
  QPair<QString, QString> parameter() const;

  // A value inside a list or a group: in double quotes, with `"` and `\`
  // escaped by a backslash.
  static QString quoted(const QString& value);

 private:
  enum class Kind { Compare, In, IsNull, AnyOf, AllOf };
  static Filter compare(QString column, const char* op, QString value);
  // The condition inside a group: col.op."value", col.in.(…), and(…).
  QString inGroup() const;
  QString list() const;

  Kind kind_ = Kind::Compare;
  QString column_;
  QString op_;
  QStringList values_;
  std::vector<Filter> children_;
};

// A query of one table: which columns, which rows, in what order, how many.
// Its text has every value percent-encoded.
class TableQuery {
 public:
  explicit TableQuery(QString table) : table_(std::move(table)) {}

  const QString& table() const { return table_; }

  // "select": the columns to return ("*", the default, or a list).
  TableQuery& columns(QString list);
  TableQuery& where(Filter filter);
  // The rows after a keyset cursor in (`cursorColumn`, `keyColumn`) order:
  // cursorColumn > cursor, or cursorColumn = cursor and keyColumn > key.
  TableQuery& after(const QString& cursorColumn, const QString& cursor, const QString& keyColumn, const QString& key);
  TableQuery& order(const QString& column, bool ascending = true);
  TableQuery& limit(int rows);

  // The parameters in order, before percent-encoding.
  QList<QPair<QString, QString>> parameters() const;
  // The query text of the address, without "?".
  QByteArray encoded() const;
  // The filters alone (for a delete, which returns no columns).
  QByteArray encodedFilters() const;

 private:
  static QByteArray encode(const QList<QPair<QString, QString>>& parameters);

  QString table_;
  QString columns_ = QStringLiteral("*");
  std::vector<Filter> filters_;
  QStringList order_;
  int limit_ = -1;
};

}  // namespace dravin
