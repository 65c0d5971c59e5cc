#include "support/BackendDouble.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
#include <set>
#include <stdexcept>
#include <vector>

namespace dravin::test {
namespace {

// The unpadded URL alphabet is what both JWTs and PKCE challenges use. Signatures and challenges
// are compared as encoded text, so both sides must be encoded with these same options.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// bounded(256) excludes its upper limit, so each byte falls in 0 to 255. The array starts
// uninitialised because the loop fills every position.
QByteArray randomBytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  for (int i = 0; i < count; ++i) bytes[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return bytes;
}

// Gives 48 hex characters from 24 random bytes, which can go into a redirect's query without
// escaping.
QString randomToken() { return QString::fromLatin1(randomBytes(24).toHex()); }

std::string compact(const QJsonObject& object) {
  return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

void answer(httplib::Response& res, int status, const QJsonObject& body) {
  res.status = status;
  res.set_content(compact(body), "application/json");
}

// The sign-in endpoints report errors with these two fields, unlike the four-field shape that
// tableError writes.
void authError(httplib::Response& res, int status, const char* error, const QString& description) {
  answer(res, status, QJsonObject{{QStringLiteral("error"), QString::fromLatin1(error)},
                                  {QStringLiteral("error_description"), description}});
}

// An empty details or hint is sent as JSON null rather than as an empty string, so the four keys
// are present in every error.
void tableError(httplib::Response& res, int status, const QString& code, const QString& message,
                const QString& details = {}, const QString& hint = {}) {
  answer(res, status,
         QJsonObject{{QStringLiteral("code"), code},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("details"), details.isEmpty() ? QJsonValue() : QJsonValue(details)},
                     {QStringLiteral("hint"), hint.isEmpty() ? QJsonValue() : QJsonValue(hint)}});
}

// A file that cannot be opened throws out of the constructor, whereas SQL that fails there is
// recorded in error_.
QString readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return QString::fromUtf8(file.readAll());
}

// Quotes inside the name are not doubled, so a name must first be found among the catalog's tables
// or columns. The callers here check it, or take it from the catalog, before quoting.
std::string quotedName(const std::string& name) { return "\"" + name + "\""; }

// A failed statement, as the backend's REST layer reports it.
struct SqlFailure {
  // The five-character SQLSTATE. The fail step in table() chooses the HTTP status from it and also
  // sends it on as the error's code.
  std::string state;
  std::string message;
  std::string detail;
  std::string hint;
};

// What a table request is refused with before any SQL runs.
struct BadRequest {
  // Thrown from FilterParser and from the parsing half of table(), and caught in one place there,
  // before a transaction has been opened.
  int status = 400;
  QString code;
  QString message;
};

// The backend's filter language over a known table: conditions become SQL
// with numbered parameters, never with the values written into the text.
class FilterParser {
 public:
  // Keeps references to columns and params, so both must outlive the parser. The params vector is
  // shared with table(), which appends the request body to it after the filters. The qualifier is
  // pasted straight in front of the quoted column and must bring its own trailing dot.
  FilterParser(const std::set<std::string>& columns, std::string qualifier, std::vector<std::string>& params)
      : columns_(columns), qualifier_(std::move(qualifier)), params_(params) {}

  // col=op.value at the top of a query.
  std::string column(const std::string& name, const std::string& value) {
    const std::string col = checkedColumn(name);
    size_t pos = 0;
    // With false, commas and parentheses in a plain value are ordinary text: name=eq.a,b compares
    // with the whole of a,b.
    return operatorExpression(col, value, pos, false);
  }

  // or=(…) / and=(…).
  std::string group(const std::string& joiner, const std::string& value, bool negated) {
    size_t pos = 0;
    // For or=(a.eq.1,and(b.gt.2,c.is.null)) this gives ("a" = $1 or ("b" > $2 and "c" is null)),
    // with 1 and 2 added to params, as long as all three columns exist.
    std::string sql = groupAt(joiner, value, pos);
    // groupAt stops just after its closing parenthesis, so anything left over would otherwise be
    // dropped silently and the query would mean something else.
    if (pos != value.size()) throw BadRequest{400, "PGRST100", "unexpected text after a group"};
    // The group's SQL always carries its own parentheses, so a bare "not " in front negates all of
    // it.
    return negated ? "not " + sql : sql;
  }

 private:
  std::string checkedColumn(const std::string& name) {
    // Column names cannot be sent as parameters and end up in the SQL text. Matching them against
    // the table's real columns is what keeps free text out of it.
    if (!columns_.count(name)) throw BadRequest{400, "42703", QString::fromStdString("column " + name + " does not exist")};
    return qualifier_ + quotedName(name);
  }

  std::string param(const std::string& value) {
    // PostgreSQL numbers parameters from 1, so the size after the push is the new value's number:
    // the first value becomes $1. SQL already built relies on these positions, so entries must not
    // be removed or reordered.
    params_.push_back(value);
    return "$" + std::to_string(params_.size());
  }

  // A value inside a group or a list: "…" with \ escapes, or bare up to , or ).
  static std::string value(const std::string& text, size_t& pos, bool inGroup) {
    // At the top of a query the whole rest is the value, quotes and all.
    if (!inGroup) {
      std::string out = text.substr(pos);
      pos = text.size();
      return out;
    }
    if (pos < text.size() && text[pos] == '"') {
      std::string out;
      // Commas and parentheses lose their meaning between quotes, which lets a value contain them.
      // A backslash takes the next character as it is, so "a\"b" reads as a"b.
      for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
        if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
        out += text[pos];
      }
      // Reaching the end here means no closing quote was seen. A lone backslash as the last
      // character ends up here too.
      if (pos >= text.size()) throw BadRequest{400, "PGRST100", "unterminated quoted value"};
      ++pos;
      return out;
    }
    // A bare value stops in front of the comma or parenthesis and leaves it for the caller, which
    // decides whether the list or group goes on. Nothing between two separators is a valid, empty
    // value.
    const size_t end = text.find_first_of(",)", pos);
    std::string out = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end;
    return out;
  }

  // Returns the comma-separated placeholders for an in filter and moves pos past the closing
  // parenthesis. (1,2) becomes "$1, $2" when params was empty. An empty result means the list was
  // (), because a list with items has at least one placeholder.
  std::string list(const std::string& text, size_t& pos) {
    if (pos >= text.size() || text[pos] != '(') throw BadRequest{400, "PGRST100", "a list must be in parentheses"};
    ++pos;
    std::vector<std::string> items;
    if (pos < text.size() && text[pos] == ')') {
      ++pos;
      return {};
    }
    while (true) {
      // Items are read by the group rules even when the filter stands at the top of a query, since
      // here commas do separate values.
      items.push_back(value(text, pos, true));
      if (pos >= text.size()) throw BadRequest{400, "PGRST100", "unterminated list"};
      if (text[pos] == ')') {
        ++pos;
        break;
      }
      if (text[pos] != ',') throw BadRequest{400, "PGRST100", "unexpected text in a list"};
      ++pos;
    }
    std::string sql;
    for (const std::string& item : items) sql += (sql.empty() ? "" : ", ") + param(item);
    return sql;
  }

  // Reads an optional "not.", the operator and its value, starting at pos, and returns a complete
  // condition on col. In a group, pos is left on the comma or parenthesis that follows.
  std::string operatorExpression(const std::string& col, const std::string& text, size_t& pos, bool inGroup) {
    bool negated = false;
    if (text.compare(pos, 4, "not.") == 0) {
      negated = true;
      pos += 4;
    }
    // Only the first dot ends the operator, so later dots stay in the value: eq.1.5 compares with
    // 1.5.
    const size_t dot = text.find('.', pos);
    if (dot == std::string::npos) throw BadRequest{400, "PGRST100", "a filter needs an operator"};
    const std::string op = text.substr(pos, dot - pos);
    pos = dot + 1;
    static const std::map<std::string, std::string> comparisons{{"eq", "="},  {"neq", "<>"}, {"gt", ">"},
                                                                {"gte", ">="}, {"lt", "<"},   {"lte", "<="},
                                                                {"like", "like"}, {"ilike", "ilike"}};
    std::string sql;
    if (const auto found = comparisons.find(op); found != comparisons.end()) {
      std::string v = value(text, pos, inGroup);
      // An asterisk is the wildcard in the URL form, where a percent sign would need escaping.
      // ilike.*park* therefore binds %park%. The replacement happens before binding, so the SQL
      // text still holds only a placeholder.
      if (op == "like" || op == "ilike") std::replace(v.begin(), v.end(), '*', '%');
      sql = col + " " + found->second + " " + param(v);
    } else if (op == "in") {
      const std::string items = list(text, pos);
      // SQL has no empty "in ()", so an empty list becomes false and matches no rows. With not. in
      // front it becomes not (false), which matches all of them.
      sql = items.empty() ? std::string("false") : col + " in (" + items + ")";
    } else if (op == "is") {
      const std::string v = value(text, pos, inGroup);
      // These words are written into the SQL, because "is" takes a keyword and not a parameter.
      // Only the four listed here may get through.
      if (v != "null" && v != "true" && v != "false" && v != "unknown") {
        throw BadRequest{400, "PGRST100", "is takes null, true, false or unknown"};
      }
      sql = col + " is " + v;
    } else {
      throw BadRequest{400, "PGRST100", QString::fromStdString("unknown operator " + op)};
    }
    // The parentheses make the negation cover the whole comparison, whatever operator it uses.
    return negated ? "not (" + sql + ")" : sql;
  }

  // Parses one parenthesised group from pos and leaves pos just after its closing parenthesis. It
  // and item() call each other, so groups nest to the depth the text has.
  std::string groupAt(const std::string& joiner, const std::string& text, size_t& pos) {
    if (pos >= text.size() || text[pos] != '(') throw BadRequest{400, "PGRST100", "a group must be in parentheses"};
    ++pos;
    std::vector<std::string> parts;
    while (true) {
      parts.push_back(item(text, pos));
      if (pos >= text.size()) throw BadRequest{400, "PGRST100", "unterminated group"};
      if (text[pos] == ')') {
        ++pos;
        break;
      }
      if (text[pos] != ',') throw BadRequest{400, "PGRST100", "unexpected text in a group"};
      ++pos;
    }
    std::string sql;
    // The first part brings the opening parenthesis and later ones bring the joiner. At least one
    // part is parsed before the loop can end, so the parentheses always balance.
    for (const std::string& part : parts) sql += (sql.empty() ? "(" : " " + joiner + " ") + part;
    return sql + ")";
  }

  // Reads one member of a group: either a nested group or a column.operator.value condition.
  std::string item(const std::string& text, size_t& pos) {
    for (const char* joiner : {"and", "or", "not.and", "not.or"}) {
      const std::string j(joiner);
      // The parenthesis right after the word is what marks a nested group. Without that test, a
      // column whose name starts with "or" or "and", such as order_no, would be taken for a
      // joiner.
      if (text.compare(pos, j.size(), j) == 0 && pos + j.size() < text.size() && text[pos + j.size()] == '(') {
        pos += j.size();
        const bool negated = j.rfind("not.", 0) == 0;
        const std::string sql = groupAt(negated ? j.substr(4) : j, text, pos);
        return negated ? "not " + sql : sql;
      }
    }
    const size_t dot = text.find('.', pos);
    if (dot == std::string::npos) throw BadRequest{400, "PGRST100", "a condition needs a column"};
    const std::string col = checkedColumn(text.substr(pos, dot - pos));
    pos = dot + 1;
    // With true, the value ends at the next comma or parenthesis unless it is quoted, so that the
    // remaining conditions of the group are still read.
    return operatorExpression(col, text, pos, true);
  }

  const std::set<std::string>& columns_;
  std::string qualifier_;
  std::vector<std::string>& params_;
};

// Returns at least one piece, even for empty text, so callers may read the first element without a
// check. Empty pieces are kept: "a,,b" gives three.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// Strips spaces and tabs at both ends, for header lists written with a blank after the comma. Text
// with nothing else gives an empty string.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

BackendDouble::BackendDouble() {
  // The secret has to exist before the first sign() call. A new one per instance means that tokens
  // from one double do not verify in another.
  secret_ = randomBytes(32);
  // Neither key has an exp claim, so moving the clock forward does not expire them.
  anonKey_ = sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("dravin-test")}, {QStringLiteral("role"), QStringLiteral("anon")}});
  serviceKey_ = sign(QJsonObject{{QStringLiteral("iss"), QStringLiteral("dravin-test")},
                                 {QStringLiteral("role"), QStringLiteral("service_role")}});
  cluster_ = std::make_unique<PostgresCluster>();
  if (!cluster_->error().isEmpty()) {
    error_ = cluster_->error();
    return;
  }
  // PQconnectdb gives back a connection object even when connecting fails. It is kept in
  // connection_ so that PQerrorMessage can be read here and the destructor can release it.
  connection_ = PQconnectdb(cluster_->connectionString().toUtf8().constData());
  if (PQstatus(connection_) != CONNECTION_OK) {
    error_ = QStringLiteral("cannot connect to the cluster: %1").arg(QString::fromUtf8(PQerrorMessage(connection_)));
    return;
  }
  PQclear(PQexec(connection_, "set client_min_messages = warning"));
  const QString source = QStringLiteral(DRAVIN_SOURCE_DIR);
  // The trigger function prefers the tied instant and falls back to the statement's time plus the
  // offset. It runs with the rights of the role doing the write, which is why the three roles are
  // granted access to the clock table. Its empty search_path is why the clock is named with its
  // schema.
  const QString clock = QStringLiteral(
      "create schema test_double;"
      "create table test_double.clock (offset_seconds double precision not null default 0, tied timestamptz);"
      "insert into test_double.clock default values;"
      "grant usage on schema test_double to anon, authenticated, service_role;"
      "grant select on test_double.clock to anon, authenticated, service_role;"
      // The schema's stamp, moved by the double's clock.
      "create or replace function public.stamp_updated_at() returns trigger language plpgsql set search_path = '' as $$"
      " begin new.updated_at := coalesce((select tied from test_double.clock),"
      "   statement_timestamp() + make_interval(secs => (select offset_seconds from test_double.clock)));"
      " return new; end $$;");
  // The order matters: the platform's SQL comes first, then the schema, and the clock last so that
  // its version of stamp_updated_at is the one that stays.
  for (const QString& sql : {readFile(source + QStringLiteral("/tests/support/backend/platform.sql")),
                             readFile(source + QStringLiteral("/backend/schema.sql")), clock}) {
    // Each text holds many statements. PQexec stops at the first one that fails and returns the
    // last result it had, so a single status check covers the whole text.
    PGresult* result = PQexec(connection_, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      error_ = QStringLiteral("schema: %1").arg(QString::fromUtf8(PQresultErrorMessage(result)));
      PQclear(result);
      return;
    }
    PQclear(result);
  }
  loadTables();
  // authorize() dereferences signInAs_ without a check, so an account has to be in place before
  // requests are routed.
  signInAs_ = createUser(QStringLiteral("learner@privaterelay.example"),
                         QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Mina Park")}});
  http_ = std::make_unique<HttpServer>(certificate_.certPath(), certificate_.keyPath());
  route();
}

BackendDouble::~BackendDouble() {
  // The server goes first because its handlers use connection_. Closing the connection earlier
  // would leave a running request with a freed one.
  http_.reset();
  if (connection_ != nullptr) PQfinish(connection_);
}

// Fills tables_ from the catalog, which then decides which tables and columns a request may name.
// It has to run after the schema is loaded, and only once, since a second run would append every
// column again.
void BackendDouble::loadTables() {
  const QJsonArray columns = query(QStringLiteral(
      "select c.table_name, c.column_name, c.data_type from information_schema.columns c "
      "where c.table_schema = 'public' order by c.table_name, c.ordinal_position"));
  for (const QJsonValue& row : columns) {
    const QJsonObject c = row.toObject();
    tables_[c.value(QStringLiteral("table_name")).toString().toStdString()].columns.push_back(
        {c.value(QStringLiteral("column_name")).toString().toStdString(), c.value(QStringLiteral("data_type")).toString().toStdString()});
  }
  // Sorted by position within the key, so a composite key keeps its declared order. These columns
  // are the default conflict target for upserts, and a table without a primary key keeps an empty
  // list.
  const QJsonArray keys = query(QStringLiteral(
      "select tc.table_name, kcu.column_name from information_schema.table_constraints tc "
      "join information_schema.key_column_usage kcu on kcu.constraint_name = tc.constraint_name "
      " and kcu.table_schema = tc.table_schema "
      "where tc.table_schema = 'public' and tc.constraint_type = 'PRIMARY KEY' order by kcu.ordinal_position"));
  for (const QJsonValue& row : keys) {
    const QJsonObject k = row.toObject();
    tables_[k.value(QStringLiteral("table_name")).toString().toStdString()].primaryKey.push_back(
        k.value(QStringLiteral("column_name")).toString().toStdString());
  }
}

// Returns each row as a JSON object keyed by column name. The text is placed inside a subquery, so
// it must be a single select without a closing semicolon; statements that change data belong in
// execute().
QJsonArray BackendDouble::query(const QString& sql) const {
  std::lock_guard lock(mutex_);
  // json_agg over no rows yields null, and the coalesce turns that into an empty array.
  const QByteArray wrapped = "select coalesce(json_agg(t), '[]'::json)::text from (" + sql.toUtf8() + ") t";
  PGresult* result = PQexec(connection_, wrapped.constData());
  if (PQresultStatus(result) != PGRES_TUPLES_OK) {
    // The message belongs to the result, so it is copied before PQclear frees it.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    throw std::runtime_error("query: " + message);
  }
  const QJsonArray rows = QJsonDocument::fromJson(QByteArray(PQgetvalue(result, 0, 0))).array();
  PQclear(result);
  return rows;
}

// Accepts several statements in one text and drops any rows they return. They run under the
// connection's own role, not under a caller's role as in table().
void BackendDouble::execute(const QString& sql) const {
  std::lock_guard lock(mutex_);
  PGresult* result = PQexec(connection_, sql.toUtf8().constData());
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    throw std::runtime_error("execute: " + message);
  }
  PQclear(result);
}

// The double's time, not the machine's. Token issue and expiry and the life of sign-in codes all
// go by it, so setClockOffset() can age them without waiting.
QDateTime BackendDouble::now() const { return QDateTime::currentDateTimeUtc().addSecs(clockOffset_); }

// Builds a compact JWT: header, payload and an HMAC-SHA256 over the first two, joined by dots. The
// 32-byte MAC becomes 43 characters once its padding is dropped. The header text is fixed, so the
// same claims give the same token.
QString BackendDouble::sign(const QJsonObject& claims) const {
  const QByteArray header = QByteArray(R"({"alg":"HS256","typ":"JWT"})").toBase64(kBase64Url);
  const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
  const QByteArray signed_ = header + '.' + payload;
  const QByteArray mac = QMessageAuthenticationCode::hash(signed_, secret_, QCryptographicHash::Sha256);
  return QString::fromLatin1(signed_ + '.' + mac.toBase64(kBase64Url));
}

// Returns the claims, or nothing with the reason written to why, which must not be null. The
// signature is recomputed with secret_ by HMAC-SHA256 whatever algorithm the header names. A
// payload that is not a JSON object gives empty claims, which caller() then refuses for lack of a
// role.
std::optional<QJsonObject> BackendDouble::verify(const QString& token, QString* why) const {
  const QList<QByteArray> parts = token.toLatin1().split('.');
  if (parts.size() != 3) {
    *why = QStringLiteral("JWT malformed");
    return std::nullopt;
  }
  const QByteArray mac =
      QMessageAuthenticationCode::hash(parts[0] + '.' + parts[1], secret_, QCryptographicHash::Sha256).toBase64(kBase64Url);
  if (mac != parts[2]) {
    *why = QStringLiteral("JWSInvalidSignature");
    return std::nullopt;
  }
  const QJsonObject claims =
      QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
  const QJsonValue exp = claims.value(QStringLiteral("exp"));
  // A token is already expired in the second its exp names. One issued for 3600 seconds therefore
  // fails as soon as setClockOffset(3600) is called. A token without a numeric exp does not
  // expire.
  if (exp.isDouble() && static_cast<qint64>(exp.toDouble()) <= now().toSecsSinceEpoch()) {
    *why = QStringLiteral("JWT expired");
    return std::nullopt;
  }
  return claims;
}

// Adds an account directly to auth.users and takes mutex_ itself. An insert that the database
// refuses throws.
BackendDouble::User BackendDouble::createUser(const QString& email, const QJsonObject& metadata) {
  User user{QUuid::createUuid(), email, metadata};
  std::lock_guard lock(mutex_);
  const std::string id = user.id.toString(QUuid::WithoutBraces).toStdString();
  const std::string mail = email.toStdString();
  const std::string meta = compact(metadata);
  // These pointers borrow from the three strings above, which must live until PQexecParams
  // returns. No parameter types are given, so the server converts each text to its column's type.
  const char* values[] = {id.c_str(), mail.c_str(), meta.c_str()};
  PGresult* result = PQexecParams(connection_, "insert into auth.users (id, email, raw_user_meta_data) values ($1, $2, $3)",
                                  3, nullptr, values, nullptr, nullptr, 0);
  if (PQresultStatus(result) != PGRES_COMMAND_OK) {
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    throw std::runtime_error("user: " + message);
  }
  PQclear(result);
  return user;
}

// Chooses the account for later authorize() calls. Codes already handed out keep the user they
// were made for.
void BackendDouble::signInAs(const User& user) {
  std::lock_guard lock(mutex_);
  signInAs_ = user;
}

// Applies once. It is used up by the next authorize request that passes the parameter checks; one
// rejected with 400 leaves it waiting.
void BackendDouble::failNextAuthorize(const QString& error) {
  std::lock_guard lock(mutex_);
  authorizeError_ = error;
}

// Affects sessions issued from now on, since a signed token carries its own expiry. Zero or less
// makes new access tokens expired at birth.
void BackendDouble::setTokenLifetime(int seconds) {
  std::lock_guard lock(mutex_);
  tokenLifetime_ = seconds;
}

void BackendDouble::setClockOffset(qint64 seconds) {
  // Two clocks must move together: this one drives now() and with it the tokens, and the row
  // updated below drives the updated_at stamps.
  clockOffset_ = seconds;
  execute(QStringLiteral("update test_double.clock set offset_seconds = %1").arg(seconds));
}

// Gives every row stamped from now on the same updated_at, which lets a test produce equal
// timestamps. Null returns to the moving clock. Only the trigger is affected; now() and the tokens
// are not.
void BackendDouble::tieTimestamps(const std::optional<QDateTime>& at) {
  execute(QStringLiteral("update test_double.clock set tied = %1")
            .arg(at ? QStringLiteral("'%1'").arg(at->toUTC().toString(Qt::ISODateWithMs)) : QStringLiteral("null")));
}

// Signs a token for any user id without creating a session or a refresh token, and without
// checking that the account exists. A negative number of seconds gives one that has already
// expired.
QString BackendDouble::accessToken(const QUuid& user, int seconds) const {
  const qint64 issued = now().toSecsSinceEpoch();
  return sign(QJsonObject{{QStringLiteral("aud"), QStringLiteral("authenticated")},
                          {QStringLiteral("exp"), static_cast<double>(issued + seconds)},
                          {QStringLiteral("iat"), static_cast<double>(issued)},
                          {QStringLiteral("sub"), user.toString(QUuid::WithoutBraces)},
                          {QStringLiteral("role"), QStringLiteral("authenticated")}});
}

int BackendDouble::liveRefreshTokens(const QUuid& user) const {
  std::lock_guard lock(mutex_);
  int live = 0;
  // Tokens are marked used rather than erased, so spent ones are still in the map and have to be
  // left out of the count.
  for (const auto& [token, refresh] : refreshes_) live += refresh.user == user && !refresh.used ? 1 : 0;
  return live;
}

// Takes no lock because its callers already hold mutex_. A failed query looks the same as an
// unknown id: both give nothing.
std::optional<BackendDouble::User> BackendDouble::findUser(const QUuid& id) const {
  const std::string text = id.toString(QUuid::WithoutBraces).toStdString();
  const char* values[] = {text.c_str()};
  PGresult* result = PQexecParams(connection_, "select email, raw_user_meta_data::text from auth.users where id = $1", 1,
                                  nullptr, values, nullptr, nullptr, 0);
  std::optional<User> user;
  if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) {
    user = User{id, QString::fromUtf8(PQgetvalue(result, 0, 0)),
                QJsonDocument::fromJson(QByteArray(PQgetvalue(result, 0, 1))).object()};
  }
  PQclear(result);
  return user;
}

// Call with mutex_ held, since it adds to refreshes_. Each call starts a new session id and one
// new, unused refresh token. An unknown user is not refused here but gets an empty email and empty
// metadata.
QJsonObject BackendDouble::issueSession(const QUuid& userID) {
  const auto user = findUser(userID);
  const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces);
  // Read once so that the token's exp and the answer's expires_at agree: issued at 1000 with a
  // lifetime of 3600, both say 4600.
  const qint64 issued = now().toSecsSinceEpoch();
  const QString access = sign(QJsonObject{{QStringLiteral("aud"), QStringLiteral("authenticated")},
                                          {QStringLiteral("exp"), static_cast<double>(issued + tokenLifetime_)},
                                          {QStringLiteral("iat"), static_cast<double>(issued)},
                                          {QStringLiteral("sub"), userID.toString(QUuid::WithoutBraces)},
                                          {QStringLiteral("email"), user ? user->email : QString()},
                                          {QStringLiteral("role"), QStringLiteral("authenticated")},
                                          {QStringLiteral("session_id"), session}});
  const QString refresh = randomToken();
  refreshes_[refresh] = Refresh{userID, false};
  return QJsonObject{
      {QStringLiteral("access_token"), access},
      {QStringLiteral("token_type"), QStringLiteral("bearer")},
      {QStringLiteral("expires_in"), tokenLifetime_},
      {QStringLiteral("expires_at"), static_cast<double>(issued + tokenLifetime_)},
      {QStringLiteral("refresh_token"), refresh},
      {QStringLiteral("user"),
       QJsonObject{{QStringLiteral("id"), userID.toString(QUuid::WithoutBraces)},
                   {QStringLiteral("aud"), QStringLiteral("authenticated")},
                   {QStringLiteral("role"), QStringLiteral("authenticated")},
                   {QStringLiteral("email"), user ? user->email : QString()},
                   {QStringLiteral("user_metadata"), user ? user->metadata : QJsonObject()}}}};
}

void BackendDouble::route() {
  http_->on("GET", "/auth/v1/authorize", [this](const httplib::Request& req, httplib::Response& res) { authorize(req, res); });
  http_->on("POST", "/auth/v1/token", [this](const httplib::Request& req, httplib::Response& res) { token(req, res); });
  http_->on("POST", "/auth/v1/logout", [this](const httplib::Request& req, httplib::Response& res) { logout(req, res); });
  http_->on("GET", "/auth/v1/user", [this](const httplib::Request& req, httplib::Response& res) { user(req, res); });
  http_->on("POST", "/functions/v1/delete-account",
            [this](const httplib::Request& req, httplib::Response& res) { deleteAccount(req, res); });
  // table() treats whatever is not GET, POST or PATCH as a delete, so adding a method here needs
  // its own branch there first. The captured part of the path is the table's name.
  for (const char* method : {"GET", "POST", "PATCH", "DELETE"}) {
    http_->on(method, R"(/rest/v1/([A-Za-z0-9_]+))",
              [this](const httplib::Request& req, httplib::Response& res) { table(req, res); });
  }
}

// On false the 401 has already been written and the handler must simply return. The key only
// admits the request; which role it runs as comes from the Authorization header in caller().
bool BackendDouble::checkKey(const httplib::Request& req, httplib::Response& res) const {
  const QString key = QString::fromStdString(req.get_header_value("apikey"));
  if (key == anonKey_ || key == serviceKey_) return true;
  answer(res, 401, QJsonObject{{QStringLiteral("message"), QStringLiteral("Invalid API key")}});
  return false;
}

// Works out the role and claims a request runs under. Nothing returned means the 401 is already
// written. It takes no lock, and the handlers call it before taking mutex_.
std::optional<BackendDouble::Caller> BackendDouble::caller(const httplib::Request& req, httplib::Response& res) const {
  const std::string header = req.get_header_value("Authorization");
  // No header means anon, even when the service key was sent as apikey.
  if (header.empty()) return Caller{"anon", QJsonObject{{QStringLiteral("role"), QStringLiteral("anon")}}};
  if (header.rfind("Bearer ", 0) != 0) {
    tableError(res, 401, QStringLiteral("PGRST301"), QStringLiteral("Authorization is not a bearer token"));
    return std::nullopt;
  }
  QString why;
  const auto claims = verify(QString::fromStdString(header.substr(7)), &why);
  if (!claims) {
    tableError(res, 401, QStringLiteral("PGRST301"), why);
    return std::nullopt;
  }
  const std::string role = claims->value(QStringLiteral("role")).toString().toStdString();
  // table() writes the role into a "set local role" statement as text, so only these three names
  // may pass.
  if (role != "anon" && role != "authenticated" && role != "service_role") {
    tableError(res, 401, QStringLiteral("PGRST301"), QStringLiteral("the token's role is unknown"));
    return std::nullopt;
  }
  return Caller{role, *claims};
}

// Plays the sign-in page: it asks nothing and redirects at once with a code for the account chosen
// by signInAs(). Bad parameters are answered with a 400 instead of a redirect.
void BackendDouble::authorize(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard lock(mutex_);
  const std::string redirect = req.get_param_value("redirect_to");
  if (req.get_param_value("provider") != "apple") {
    return authError(res, 400, "validation_failed", QStringLiteral("Unsupported provider"));
  }
  std::string method = req.get_param_value("code_challenge_method");
  // Lowercased so that S256 and s256 are both accepted.
  std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::tolower(c); });
  const QString challenge = QString::fromStdString(req.get_param_value("code_challenge"));
  if (redirect.empty() || challenge.isEmpty() || method != "s256") {
    return authError(res, 400, "validation_failed", QStringLiteral("PKCE with S256 and a redirect address are required"));
  }
  // A redirect that already has a query, such as one ending in ?x=1, gets &code=… added; otherwise
  // ?code=… starts one.
  const char joiner = redirect.find('?') == std::string::npos ? '?' : '&';
  if (authorizeError_) {
    const std::string error = QUrl::toPercentEncoding(*authorizeError_).toStdString();
    authorizeError_.reset();
    res.set_redirect(redirect + joiner + "error=" + error + "&error_description=The%20sign-in%20was%20refused", 302);
    return;
  }
  const QString code = randomToken();
  // The challenge is stored with the code so that token() can later demand the matching verifier.
  // The five minutes run on the double's clock.
  codes_[code] = Code{challenge, signInAs_->id, now().addSecs(300)};
  res.set_redirect(redirect + joiner + "code=" + code.toStdString(), 302);
}

void BackendDouble::token(const httplib::Request& req, httplib::Response& res) {
  if (!checkKey(req, res)) return;
  std::lock_guard lock(mutex_);
  const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
  const std::string grant = req.get_param_value("grant_type");
  if (grant == "pkce") {
    const QString code = body.value(QStringLiteral("auth_code")).toString();
    const QString verifier = body.value(QStringLiteral("code_verifier")).toString();
    const auto found = codes_.find(code);
    if (found == codes_.end()) return authError(res, 404, "flow_state_not_found", QStringLiteral("invalid flow state, no valid flow state found"));
    // Copied because the erase below destroys the entry. Erasing before the checks means that a
    // wrong verifier also uses up the code.
    const Code stored = found->second;
    codes_.erase(found);  // a code is good for one try
    if (stored.expires < now()) return authError(res, 400, "flow_state_expired", QStringLiteral("the code has expired"));
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256).toBase64(kBase64Url));
    // The verifier's hash must equal the challenge given to authorize(). An empty verifier has a
    // hash as well, so it is refused separately.
    if (verifier.isEmpty() || challenge != stored.challenge) {
      return authError(res, 400, "bad_code_verifier", QStringLiteral("code challenge does not match previously saved code verifier"));
    }
    return answer(res, 200, issueSession(stored.user));
  }
  if (grant == "refresh_token") {
    const QString refresh = body.value(QStringLiteral("refresh_token")).toString();
    const auto found = refreshes_.find(refresh);
    if (found == refreshes_.end()) return authError(res, 400, "refresh_token_not_found", QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    if (found->second.used) return authError(res, 400, "refresh_token_already_used", QStringLiteral("Invalid Refresh Token: Already Used"));
    // Each refresh token works once, and its successor comes from issueSession(). Keeping the
    // spent entry is what lets a second try be told "already used" instead of "not found".
    found->second.used = true;
    const QUuid user = found->second.user;
    if (!findUser(user)) return authError(res, 400, "user_not_found", QStringLiteral("User not found"));
    return answer(res, 200, issueSession(user));
  }
  authError(res, 400, "unsupported_grant_type", QStringLiteral("unsupported grant type"));
}

// Only refresh tokens are ended. An access token already issued keeps passing verify() until it
// expires, because nothing there looks at sessions.
void BackendDouble::logout(const httplib::Request& req, httplib::Response& res) {
  if (!checkKey(req, res)) return;
  const auto who = caller(req, res);
  if (!who) return;
  if (who->role != "authenticated") return authError(res, 401, "no_authorization", QStringLiteral("This endpoint requires a user"));
  std::lock_guard lock(mutex_);
  const QUuid user = QUuid::fromString(who->claims.value(QStringLiteral("sub")).toString());
  // Every scope ends at least this computer's sessions; the double keeps no
  // sessions apart, so each ends all of the account's.
  for (auto& [token, refresh] : refreshes_) {
    if (refresh.user == user) refresh.used = true;
  }
  res.status = 204;
}

void BackendDouble::user(const httplib::Request& req, httplib::Response& res) {
  if (!checkKey(req, res)) return;
  const auto who = caller(req, res);
  if (!who) return;
  if (who->role != "authenticated") return authError(res, 401, "no_authorization", QStringLiteral("This endpoint requires a user"));
  std::lock_guard lock(mutex_);
  const QUuid id = QUuid::fromString(who->claims.value(QStringLiteral("sub")).toString());
  // Looked up in the database rather than answered from the claims, so a token that outlives its
  // account gets a 403.
  const auto found = findUser(id);
  if (!found) return authError(res, 403, "user_not_found", QStringLiteral("User from sub claim in JWT does not exist"));
  answer(res, 200,
         QJsonObject{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
                     {QStringLiteral("aud"), QStringLiteral("authenticated")},
                     {QStringLiteral("email"), found->email},
                     {QStringLiteral("user_metadata"), found->metadata}});
}

void BackendDouble::deleteAccount(const httplib::Request& req, httplib::Response& res) {
  const auto who = caller(req, res);
  if (!who) return;
  if (who->role != "authenticated") return authError(res, 401, "no_authorization", QStringLiteral("delete-account needs a signed-in user"));
  std::lock_guard lock(mutex_);
  const QString id = who->claims.value(QStringLiteral("sub")).toString();
  const std::string text = id.toStdString();
  const char* values[] = {text.c_str()};
  // The user comes only from the token; the account's rows go with it.
  PGresult* result = PQexecParams(connection_, "delete from auth.users where id = $1", 1, nullptr, values, nullptr, nullptr, 0);
  // PQcmdTuples gives the number of deleted rows as text, and it must be read before the result is
  // cleared. Repeating the call with the same token deletes "0" rows and is answered with 404.
  const bool deleted = PQresultStatus(result) == PGRES_COMMAND_OK && std::string(PQcmdTuples(result)) == "1";
  PQclear(result);
  if (!deleted) return authError(res, 404, "user_not_found", QStringLiteral("no such account"));
  const QUuid user = QUuid::fromString(id);
  // Reached only after the row is really gone, so a failed deletion leaves the account's sessions
  // usable.
  for (auto& [token, refresh] : refreshes_) {
    if (refresh.user == user) refresh.used = true;
  }
  answer(res, 200, QJsonObject{{QStringLiteral("deleted"), true}});
}

// Works in two halves. The first turns the query, headers and body into one SQL text plus params,
// and any BadRequest ends it before the database is touched. The second runs that SQL as the
// caller and answers only after the commit.
void BackendDouble::table(const httplib::Request& req, httplib::Response& res) {
  if (!checkKey(req, res)) return;
  const auto who = caller(req, res);
  if (!who) return;
  std::lock_guard lock(mutex_);
  const std::string name = req.matches[1];
  const auto found = tables_.find(name);
  if (found == tables_.end()) {
    return tableError(res, 404, QStringLiteral("PGRST205"), QString::fromStdString("Could not find the table 'public." + name + "'"));
  }
  const Table& table = found->second;
  std::set<std::string> columns;
  for (const Column& c : table.columns) columns.insert(c.name);
  // Built only after the name was found in tables_, since it goes into the SQL as text.
  const std::string qualified = "public." + quotedName(name);

  // Prefer: resolution=…, return=…
  std::string resolution;
  // Without a return preference, writes send back no rows.
  std::string returning = "minimal";
  for (const std::string& part : split(req.get_header_value("Prefer"), ',')) {
    const std::string p = trimmed(part);
    if (p.rfind("resolution=", 0) == 0) resolution = p.substr(11);
    if (p.rfind("return=", 0) == 0) returning = p.substr(7);
  }

  std::vector<std::string> params;
  std::string sql;
  int success = 200;
  bool returnsRows = true;
  try {
    // Filters, for every method but an insert.
    FilterParser filters(columns, req.method == "PATCH" || req.method == "DELETE" ? qualified + "." : "", params);
    std::vector<std::string> conditions;
    std::string select = "*";
    std::string order;
    std::string limit;
    std::string offset;
    std::string onConflict;
    // A key may occur more than once, and each occurrence adds a condition: day=gte.1 with
    // day=lt.9 makes a range. Keys not named below are taken as columns, so a column called
    // "order" or "limit" cannot be filtered this way.
    for (const auto& [key, value] : req.params) {
      if (key == "select") {
        if (value != "*") {
          select.clear();
          for (const std::string& c : split(value, ',')) {
            if (!columns.count(c)) throw BadRequest{400, "42703", QString::fromStdString("column " + c + " does not exist")};
            select += (select.empty() ? "" : ", ") + quotedName(c);
          }
        }
      } else if (key == "order") {
        for (const std::string& term : split(value, ',')) {
          // created_at.desc.nullslast becomes "created_at" desc nulls last. The words are added in
          // the order given, and only those in the map are accepted because they go into the SQL
          // as text.
          const std::vector<std::string> pieces = split(term, '.');
          if (!columns.count(pieces[0])) throw BadRequest{400, "42703", QString::fromStdString("column " + pieces[0] + " does not exist")};
          std::string sqlTerm = quotedName(pieces[0]);
          for (size_t i = 1; i < pieces.size(); ++i) {
            static const std::map<std::string, std::string> words{
                {"asc", " asc"}, {"desc", " desc"}, {"nullsfirst", " nulls first"}, {"nullslast", " nulls last"}};
            const auto word = words.find(pieces[i]);
            if (word == words.end()) throw BadRequest{400, "PGRST100", "unknown ordering"};
            sqlTerm += word->second;
          }
          order += (order.empty() ? "" : ", ") + sqlTerm;
        }
      } else if (key == "limit" || key == "offset") {
        // These numbers are pasted into the SQL, so nothing but digits may pass. That also rules
        // out signs and blanks.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
          throw BadRequest{400, "PGRST100", "limit and offset are whole numbers"};
        }
        (key == "limit" ? limit : offset) = value;
      } else if (key == "on_conflict") {
        onConflict = value;
      } else if (key == "columns") {
        // Which keys of the body to insert: the body's own keys serve.
      } else if (key == "or" || key == "and" || key == "not.or" || key == "not.and") {
        const bool negated = key.rfind("not.", 0) == 0;
        conditions.push_back(filters.group(negated ? key.substr(4) : key, value, negated));
      } else {
        conditions.push_back(filters.column(key, value));
      }
    }
    std::string where;
    // Separate query keys are all required together; alternatives need an or group.
    for (const std::string& c : conditions) where += (where.empty() ? " where " : " and ") + c;

    // The body's rows and their keys (all rows alike).
    std::vector<std::string> keys;
    if (req.method == "POST" || req.method == "PATCH") {
      const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
      // A single object is handled as an array of one row, so the checks below cover both forms.
      QJsonArray rows = body.isArray() ? body.array() : QJsonArray{body.object()};
      if (!body.isArray() && !body.isObject()) throw BadRequest{400, "PGRST102", "the body is not JSON"};
      for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].isObject()) throw BadRequest{400, "PGRST102", "every row must be an object"};
        // Sorted so that the order of keys does not matter: {"a":1,"b":2} and {"b":3,"a":4} match,
        // while {"a":1} alone does not.
        QStringList rowKeys = rows[i].toObject().keys();
        rowKeys.sort();
        std::vector<std::string> k;
        for (const QString& key : rowKeys) k.push_back(key.toStdString());
        if (i == 0) keys = k;
        else if (k != keys) throw BadRequest{400, "PGRST102", "All object keys must match"};
      }
      // The keys become column names in the statements below, so each must be a real column of
      // this table.
      for (const std::string& k : keys) {
        if (!columns.count(k)) throw BadRequest{400, "PGRST204", QString::fromStdString("Could not find the '" + k + "' column")};
      }
      // The body goes in as one JSON parameter after all the filter values, so its number is the
      // size of params: with two filters it is $3. Nothing may be added between here and the
      // statements that use that number. An update takes only the first row.
      params.push_back(req.method == "POST" ? QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString()
                                            : compact(rows.isEmpty() ? QJsonObject() : rows[0].toObject()));
    }
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + quotedName(k);

    if (req.method == "GET") {
      sql = "select " + select + " from " + qualified + where;
      if (!order.empty()) sql += " order by " + order;
      if (!limit.empty()) sql += " limit " + limit;
      if (!offset.empty()) sql += " offset " + offset;
      // The inner select keeps the filters, order and limits, and the outer one turns its rows
      // into a single JSON text.
      sql = "select coalesce(json_agg(t), '[]'::json)::text from (" + sql + ") t";
    } else if (req.method == "POST") {
      if (keys.empty()) throw BadRequest{400, "PGRST102", "nothing to insert"};
      const std::string rows = "$" + std::to_string(params.size());
      // json_populate_recordset converts the JSON fields to the table's own column types. Only the
      // columns sent are listed, so the rest receive their defaults instead of null.
      std::string insert = "insert into " + qualified + " (" + list + ") select " + list +
                           " from json_populate_recordset(null::" + qualified + ", " + rows + "::json)";
      if (resolution == "merge-duplicates" || resolution == "ignore-duplicates") {
        // Without on_conflict the primary key decides what counts as a duplicate. The database
        // needs a unique constraint on exactly these columns and otherwise refuses the statement.
        std::vector<std::string> target = onConflict.empty() ? table.primaryKey : split(onConflict, ',');
        std::string targetSql;
        for (const std::string& t : target) {
          if (!columns.count(t)) throw BadRequest{400, "42703", QString::fromStdString("column " + t + " does not exist")};
          targetSql += (targetSql.empty() ? "" : ", ") + quotedName(t);
        }
        insert += " on conflict (" + targetSql + ")";
        if (resolution == "ignore-duplicates") {
          // Rows skipped this way are not part of "returning *", so the answer can hold fewer rows
          // than were sent.
          insert += " do nothing";
        } else {
          std::string set;
          // excluded is the row that could not be inserted. Only the columns sent are overwritten;
          // the others in the stored row stay as they were.
          for (const std::string& k : keys) set += (set.empty() ? "" : ", ") + quotedName(k) + " = excluded." + quotedName(k);
          insert += " do update set " + set;
        }
      }
      success = 201;
      returnsRows = returning == "representation";
      // A changing statement cannot stand in a from clause, so it goes into a with clause and its
      // returned rows are collected from there.
      sql = returnsRows ? "with stored as (" + insert + " returning *) select coalesce(json_agg(stored), '[]'::json)::text from stored"
                        : insert;
    } else if (req.method == "PATCH") {
      if (keys.empty()) throw BadRequest{400, "PGRST102", "nothing to update"};
      std::string set;
      // Columns left out of the body keep their value, while one sent as null is set to null.
      for (const std::string& k : keys) set += (set.empty() ? "" : ", ") + quotedName(k) + " = patch." + quotedName(k);
      const std::string update = "update " + qualified + " set " + set + " from json_populate_record(null::" + qualified +
                                 ", $" + std::to_string(params.size()) + "::json) patch" + where;
      returnsRows = returning == "representation";
      success = returnsRows ? 200 : 204;
      // The table is named in front of the star because a plain "returning *" would also return
      // the columns of the joined patch record.
      sql = returnsRows ? "with changed as (" + update + " returning " + qualified +
                              ".*) select coalesce(json_agg(changed), '[]'::json)::text from changed"
                        : update;
    } else {
      // With no conditions, where is empty and the delete covers every row the caller's role may
      // remove.
      const std::string remove = "delete from " + qualified + where;
      returnsRows = returning == "representation";
      success = returnsRows ? 200 : 204;
      sql = returnsRows ? "with removed as (" + remove + " returning *) select coalesce(json_agg(removed), '[]'::json)::text from removed"
                        : remove;
    }
  } catch (const BadRequest& bad) {
    return tableError(res, bad.status, bad.code, bad.message);
  }

  // One transaction per request, bound to the caller: its role, and its
  // claims for auth.uid().
  auto fail = [&](PGresult* result) {
    // The fields point into the result, so they are copied before it is cleared. Each may be null,
    // which a std::string cannot be built from, hence the fallbacks.
    SqlFailure failure{PQresultErrorField(result, PG_DIAG_SQLSTATE) ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : "XX000",
                       PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : "",
                       PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : "",
                       PQresultErrorField(result, PG_DIAG_MESSAGE_HINT) ? PQresultErrorField(result, PG_DIAG_MESSAGE_HINT) : ""};
    PQclear(result);
    PQclear(PQexec(connection_, "rollback"));
    int status = 400;
    const std::string& s = failure.state;
    // Missing privilege has to be tested before the "42" prefix, which would turn it into 400. An
    // anonymous caller gets 401, as signing in may help, and any other gets 403. Duplicate keys
    // and broken references give 409, while other constraint failures, such as 23502, stay at 400.
    if (s == "42501") status = who->role == "anon" ? 401 : 403;
    else if (s == "23505" || s == "23503") status = 409;
    else if (s == "42P01") status = 404;
    else if (s.rfind("22", 0) == 0 || s.rfind("23", 0) == 0 || s.rfind("42", 0) == 0 || s == "21000") status = 400;
    else status = 500;
    tableError(res, status, QString::fromStdString(failure.state), QString::fromStdString(failure.message),
               QString::fromStdString(failure.detail), QString::fromStdString(failure.hint));
  };
  PQclear(PQexec(connection_, "begin"));
  // "set local" lasts until the transaction ends, so it must come after begin, and the next
  // request starts again from the connection's own role. The role is joined in as text because
  // this statement takes no parameters.
  PQclear(PQexec(connection_, ("set local role " + who->role).c_str()));
  const std::string claims = compact(who->claims);
  const char* claimValues[] = {claims.c_str()};
  // The final true limits the setting to this transaction, so one caller's claims do not reach the
  // next request.
  PQclear(PQexecParams(connection_, "select set_config('request.jwt.claims', $1, true)", 1, nullptr, claimValues, nullptr,
                       nullptr, 0));
  std::vector<const char*> values;
  // These pointers borrow from params, which must not change until the statement has run.
  for (const std::string& p : params) values.push_back(p.c_str());
  PGresult* result = PQexecParams(connection_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                  nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) return fail(result);
  // Copied out before the result is cleared. The SQL built above returns its rows as one JSON text
  // in a single field.
  const std::string body = returnsRows && status == PGRES_TUPLES_OK ? PQgetvalue(result, 0, 0) : std::string();
  PQclear(result);
  PGresult* commit = PQexec(connection_, "commit");
  // Constraints that are deferred are checked only at commit, so a statement that succeeded can
  // still fail here. That is why no success is written before this point.
  if (PQresultStatus(commit) != PGRES_COMMAND_OK) return fail(commit);
  PQclear(commit);
  res.status = success;
  if (returnsRows) res.set_content(body, "application/json");
}

}  // namespace dravin::test
