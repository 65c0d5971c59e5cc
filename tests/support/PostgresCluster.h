#pragma once

#include <QString>
#include <QTemporaryDir>

namespace dravin::test {

// A throwaway PostgreSQL 15 cluster in a folder of its own: initdb, then
// pg_ctl on a Unix socket in that folder (no TCP port), stopped and removed
// with the object. The superuser is "dravin", trusted on the socket. When
// the test runs as root the cluster runs as "nobody", since PostgreSQL
// refuses to run as root.
class PostgresCluster {
 public:
  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // Empty when it runs; otherwise why it could not start (a test skips).
  const QString& error() const { return error_; }
  // libpq's connection string for a database of the cluster.
  QString connectionString(const QString& database = QStringLiteral("postgres")) const;
  QString socketFolder() const { return dir_.path(); }

 private:
  // Runs a program of the server's as the cluster's user; empty or the failure.
  QString run(const QString& program, const QStringList& arguments, int limitMs);

  QTemporaryDir dir_;
  QString bin_;
  QString user_;  // empty: this process's own user
  bool started_ = false;
  QString error_;
};

}  // namespace dravin::test
