#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "support/HttpServer.h"
#include "support/PostgresCluster.h"
#include "support/TestCertificate.h"

struct pg_conn;

namespace dravin::test {

// A loopback double of the hosted backend, over a real PostgreSQL 15
// cluster of its own with backend/schema.sql applied on top of the
// platform's roles, auth.users and auth.uid() (support/backend/platform.sql).
// It speaks https (a test certificate the test process trusts) and the
// backend's wire format:
//
// - /auth/v1: authorize (answers with a redirect to `redirect_to` carrying a
//   code for the user chosen by signInAs), token by PKCE code (S256, each
//   code once), refresh with rotation (a used refresh token is refused),
//   logout (scope global ends every session of the account), user.
// - /rest/v1/<table>: select with filters (eq, neq, gt, gte, lt, lte, in,
//   is, and or/and groups with quoted values), order and limit; upsert with
//   on_conflict and merge or ignore of duplicates; update (PATCH); delete.
//   Each statement runs as the role of the request's token with its claims
//   set, so the schema's row-level security decides: a row of another
//   account is refused with 403, as the hosted backend's REST layer does.
// - /functions/v1/delete-account: deletes the token's account (its rows go
//   with it).
//
// Access tokens are JWTs signed (HS256) with a test secret and checked for
// their signature and expiry against the double's clock. Faults come from
// the HttpServer underneath: the Nth request with a status, a reply lost
// after the change was committed, a delay, a malformed body; connections
// can be refused altogether; the clock of tokens and of updated_at can be
// moved, and every updated_at tied to one time.
class BackendDouble {
 public:
  struct User {
    QUuid id;
    QString email;
    QJsonObject metadata;
  };

  BackendDouble();
  ~BackendDouble();
  BackendDouble(const BackendDouble&) = delete;
  BackendDouble& operator=(const BackendDouble&) = delete;

  // Empty when it runs; otherwise why not (PostgreSQL could not start): skip.
  const QString& error() const { return error_; }

  QUrl url() const { return http_->url(); }
  // The public key: a JWT of the role "anon".
  QString anonKey() const { return anonKey_; }
  // A key that must never ship: a JWT of the role "service_role".
  QString serviceRoleKey() const { return serviceKey_; }
  // Makes the process's TLS trust the double's certificate.
  void trust() { certificate_.trust(); }
  std::string certificatePath() const { return certificate_.certPath(); }

  // Accounts. The next browser sign-in signs in as `user` (made when new).
  User createUser(const QString& email, const QJsonObject& metadata = {});
  void signInAs(const User& user);
  // The next authorize answers with this error instead of a code.
  void failNextAuthorize(const QString& error);
  // Access tokens given from now on last this long.
  void setTokenLifetime(int seconds);
  // An access token for `user` made now, valid for `seconds`.
  QString accessToken(const QUuid& user, int seconds = 3600) const;
  // The refresh tokens the double has handed out and still accepts.
  int liveRefreshTokens(const QUuid& user) const;

  // Time: every check of a token's expiry and every stamp of updated_at
  // happen this many seconds later than the computer's clock says.
  void setClockOffset(qint64 seconds);
  // Every updated_at written from now on is this instant (none: the clock again).
  void tieTimestamps(const std::optional<QDateTime>& at);

  // Faults and what came in (HttpServer's).
  HttpServer& http() { return *http_; }
  void failNext(const HttpServer::Fault& fault, int count = 1) { http_->failNext(fault, count); }
  // Stops accepting connections (a connection is refused) until resumed.
  void refuseConnections() { http_->pause(); }
  void acceptConnections() { http_->resume(); }

  // Runs SQL as the superuser (rows as JSON objects); for setting up and checking.
  QJsonArray query(const QString& sql) const;
  void execute(const QString& sql) const;
  // The rows of a table, whoever owns them.
  QJsonArray rows(const QString& table) const { return query(QStringLiteral("select * from public.") + table); }

 private:
  struct Code {
    QString challenge;
    QUuid user;
    QDateTime expires;
  };
  struct Refresh {
    QUuid user;
    bool used = false;
  };
  struct Column {
    std::string name;
    std::string type;
  };
  struct Table {
    std::vector<Column> columns;
    std::vector<std::string> primaryKey;
  };
  struct Caller {
    std::string role;  // anon, authenticated, service_role
    QJsonObject claims;
  };

  void route();
  void loadTables();
  QDateTime now() const;
  QString sign(const QJsonObject& claims) const;
  std::optional<QJsonObject> verify(const QString& token, QString* why) const;
  QJsonObject issueSession(const QUuid& user);
  std::optional<User> findUser(const QUuid& id) const;

  // Requests.
  bool checkKey(const httplib::Request& req, httplib::Response& res) const;
  std::optional<Caller> caller(const httplib::Request& req, httplib::Response& res) const;
  void authorize(const httplib::Request& req, httplib::Response& res);
  void token(const httplib::Request& req, httplib::Response& res);
  void logout(const httplib::Request& req, httplib::Response& res);
  void user(const httplib::Request& req, httplib::Response& res);
  void table(const httplib::Request& req, httplib::Response& res);
  void deleteAccount(const httplib::Request& req, httplib::Response& res);

  std::unique_ptr<PostgresCluster> cluster_;
  pg_conn* connection_ = nullptr;
  mutable std::mutex mutex_;  // the connection and the tables below
  std::map<std::string, Table> tables_;
  std::map<QString, Code> codes_;
  std::map<QString, Refresh> refreshes_;
  std::optional<User> signInAs_;
  std::optional<QString> authorizeError_;
  int tokenLifetime_ = 3600;
  std::atomic<qint64> clockOffset_{0};
  QByteArray secret_;
  QString anonKey_;
  QString serviceKey_;
  QString error_;
  TestCertificate certificate_;
  // Last, so that it stops (and no handler runs) before the rest goes.
  std::unique_ptr<HttpServer> http_;
};

}  // namespace dravin::test
