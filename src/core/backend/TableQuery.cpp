/*
 * Turns filter trees and query settings into the text of a URL query. Filter's factories build the
 * tree; parameter() renders its root as a name and a value, and inGroup() renders what is nested
 * below, recursively. TableQuery gathers filters, order and limit through chained calls and
 * renders them only when asked. Quoting for the filter language comes first and percent-encoding
 * last, so neither has to know about the other.
 */
#include "core/backend/TableQuery.h"

#include <QUrl>

namespace dravin {

Filter Filter::compare(QString column, const char* op, QString value) {
  Filter f;
  f.kind_ = Kind::Compare;
  f.column_ = std::move(column);
  f.op_ = QString::fromLatin1(op);
  f.values_ = {std::move(value)};
  return f;
}

Filter Filter::in(QString column, QStringList values) {
  Filter f;
  f.kind_ = Kind::In;
  f.column_ = std::move(column);
  f.values_ = std::move(values);
  return f;
}

Filter Filter::isNull(QString column) {
  Filter f;
  f.kind_ = Kind::IsNull;
  f.column_ = std::move(column);
  return f;
}

Filter Filter::anyOf(std::vector<Filter> filters) {
  Filter f;
  f.kind_ = Kind::AnyOf;
  f.children_ = std::move(filters);
  return f;
}

Filter Filter::allOf(std::vector<Filter> filters) {
  Filter f;
  f.kind_ = Kind::AllOf;
  f.children_ = std::move(filters);
  return f;
}

QString Filter::quoted(const QString& value) {
  QString out;
  out.reserve(value.size() + 2);
  out += QLatin1Char('"');
  for (const QChar c : value) {
    // The backslash needs escaping too: a value ending in one would otherwise escape the closing
    // quote. The value a"b becomes "a\"b".
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  out += QLatin1Char('"');
  return out;
}

// Each value is quoted, so a comma inside one does not split it: a,b and c give ("a,b","c"). No
// values give ().
QString Filter::list() const {
  QString out = QStringLiteral("(");
  for (qsizetype i = 0; i < values_.size(); ++i) {
    if (i > 0) out += QLatin1Char(',');
    out += quoted(values_[i]);
  }
  out += QLatin1Char(')');
  return out;
}

QString Filter::inGroup() const {
  switch (kind_) {
    // Within a group a comma or parenthesis would end the condition, so the value is quoted here,
    // unlike in parameter().
    case Kind::Compare: return column_ + QLatin1Char('.') + op_ + QLatin1Char('.') + quoted(values_.value(0));
    case Kind::In: return column_ + QStringLiteral(".in.") + list();
    case Kind::IsNull: return column_ + QStringLiteral(".is.null");
    case Kind::AnyOf:
    case Kind::AllOf: {
      QString out = kind_ == Kind::AnyOf ? QStringLiteral("or(") : QStringLiteral("and(");
      for (size_t i = 0; i < children_.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        out += children_[i].inGroup();
      }
      out += QLatin1Char(')');
      return out;
    }
  }
  return {};
}

QPair<QString, QString> Filter::parameter() const {
  switch (kind_) {
    // At the top of a query the whole rest is the value, commas and
    // parentheses included: no quotes there.
    case Kind::Compare: return {column_, op_ + QLatin1Char('.') + values_.value(0)};
    case Kind::In: return {column_, QStringLiteral("in.") + list()};
    case Kind::IsNull: return {column_, QStringLiteral("is.null")};
    case Kind::AnyOf:
    case Kind::AllOf: {
      // The name and the value are cut from the group's text at its first parenthesis, which is
      // the one right after "or" or "and", before any column or value. So or(a.gt."1",b.is.null)
      // gives the name or and the value (a.gt."1",b.is.null).
      const QString group = inGroup();
      // "or(…)" is sent as or=(…).
      const qsizetype open = group.indexOf(QLatin1Char('('));
      return {group.left(open), group.mid(open)};
    }
  }
  return {};
}

TableQuery& TableQuery::columns(QString list) {
  columns_ = std::move(list);
  return *this;
}

// Calls add up: two filters on the same column both stay, each as its own parameter.
TableQuery& TableQuery::where(Filter filter) {
  filters_.push_back(std::move(filter));
  return *this;
}

TableQuery& TableQuery::after(const QString& cursorColumn, const QString& cursor, const QString& keyColumn,
                              const QString& key) {
  // For columns t and id with cursor 5 and key k this sends or=(t.gt."5",and(t.eq."5",id.gt."k")).
  // The second branch keeps rows that share the cursor's value; without it, ties cut by a page
  // boundary would be skipped. The sort is not set here: the caller must order by the cursor
  // column, then the key column, both ascending.
  return where(Filter::anyOf({Filter::gt(cursorColumn, cursor),
                              Filter::allOf({Filter::eq(cursorColumn, cursor), Filter::gt(keyColumn, key)})}));
}

// The first call gives the main sort; later ones break its ties.
TableQuery& TableQuery::order(const QString& column, bool ascending) {
  order_ << column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
  return *this;
}

TableQuery& TableQuery::limit(int rows) {
  limit_ = rows;
  return *this;
}

QList<QPair<QString, QString>> TableQuery::parameters() const {
  QList<QPair<QString, QString>> out;
  out.reserve(static_cast<qsizetype>(filters_.size()) + 3);
  out.append({QStringLiteral("select"), columns_});
  for (const Filter& f : filters_) out.append(f.parameter());
  if (!order_.isEmpty()) out.append({QStringLiteral("order"), order_.join(QLatin1Char(','))});
  // The default of -1 sends no limit, while limit(0) is sent as 0.
  if (limit_ >= 0) out.append({QStringLiteral("limit"), QString::number(limit_)});
  return out;
}

QByteArray TableQuery::encode(const QList<QPair<QString, QString>>& parameters) {
  QByteArray out;
  for (const auto& [name, value] : parameters) {
    if (!out.isEmpty()) out += '&';
    // Everything but the unreserved characters is escaped: "+" arrives as a
    // plus, not a space, and "&" or "=" inside a value stay in it.
    out += QUrl::toPercentEncoding(name);
    out += '=';
    out += QUrl::toPercentEncoding(value);
  }
  return out;
}

QByteArray TableQuery::encoded() const { return encode(parameters()); }

// Leaves out select, order and limit. Without a where() or after() the text is empty and so
// excludes no row.
QByteArray TableQuery::encodedFilters() const {
  QList<QPair<QString, QString>> filters;
  for (const Filter& f : filters_) filters.append(f.parameter());
  return encode(filters);
}

}  // namespace dravin
