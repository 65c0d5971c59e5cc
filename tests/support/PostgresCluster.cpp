/*
 * Takes one throwaway server from nothing to accepting connections and back. The constructor is a
 * chain in which each step needs the one before: folder, server programs, user, initdb, start. The
 * first failure leaves its sentence in error_ and ends the chain with started_ still false, and
 * the destructor looks at started_ to know whether there is a server to stop. The server's
 * programs are launched through run(), which reads dir_, bin_ and user_, so these must be set
 * before its first call.
 */
#include "support/PostgresCluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dravin::test {
namespace {

// The server's programs: PostgreSQL 15 as Debian installs it, else any
// version pg_config names.
QString serverPrograms() {
  const QString debian = QStringLiteral("/usr/lib/postgresql/15/bin");
  if (QFileInfo::exists(debian + QStringLiteral("/initdb"))) return debian;
  const QString pgConfig = QStandardPaths::findExecutable(QStringLiteral("pg_config"));
  if (pgConfig.isEmpty()) return {};
  QProcess process;
  process.start(pgConfig, {QStringLiteral("--bindir")});
  if (!process.waitForFinished(10000)) return {};
  // The output ends in a line break, which would spoil the path if it stayed. The folder counts
  // only if initdb is in it, since pg_config can be installed without the server.
  const QString bin = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  return QFileInfo::exists(bin + QStringLiteral("/initdb")) ? bin : QString();
}

}  // namespace

PostgresCluster::PostgresCluster() : dir_(QDir::tempPath() + QStringLiteral("/dravin-pg-XXXXXX")) {
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder for the cluster");
    return;
  }
  bin_ = serverPrograms();
  if (bin_.isEmpty()) {
    error_ = QStringLiteral("PostgreSQL's server programs are not installed (postgresql-15)");
    return;
  }
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
      error_ = QStringLiteral("running as root without a user \"nobody\" to run PostgreSQL as");
      return;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
      error_ = QStringLiteral("running as root without runuser to run PostgreSQL as another user");
      return;
    }
    user_ = QStringLiteral("nobody");
    // The folder was made by root, and initdb, running as nobody, has to create the data folder
    // inside it. So this comes before the first run().
    if (::chown(QFile::encodeName(dir_.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
      error_ = QStringLiteral("cannot hand the cluster's folder to nobody");
      return;
    }
  }
  const QString data = dir_.path() + QStringLiteral("/data");
  error_ = run(QStringLiteral("initdb"),
               {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                QStringLiteral("dravin"), QStringLiteral("--no-sync"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                QStringLiteral("--locale=C")},
               120000);
  if (!error_.isEmpty()) return;
  // The -t 60 is shorter than the 90 s given to run(), so pg_ctl gives up first and its own
  // message reaches error_. Turning off fsync and its kin trades crash safety for speed, which
  // costs nothing for data that is thrown away.
  error_ = run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), data, QStringLiteral("-l"), dir_.path() + QStringLiteral("/server.log"),
                QStringLiteral("-o"),
                QStringLiteral("-k %1 -c listen_addresses= -c fsync=off -c synchronous_commit=off "
                               "-c full_page_writes=off -c max_connections=20")
                    .arg(dir_.path()),
                QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
               90000);
  started_ = error_.isEmpty();
}

// The body runs before dir_ is destroyed, so the server has stopped before its folder is deleted.
// An immediate stop skips the shutdown checkpoint, as nobody will open this data again.
PostgresCluster::~PostgresCluster() {
  if (!started_) return;
  run(QStringLiteral("pg_ctl"),
      {QStringLiteral("-D"), dir_.path() + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("immediate"),
       QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("stop")},
      40000);
}

QString PostgresCluster::connectionString(const QString& database) const {
  // A host that starts with a slash is a socket folder to libpq, and the port then only picks the
  // socket file's name in it.
  return QStringLiteral("host=%1 port=5432 user=dravin dbname=%2 connect_timeout=10").arg(dir_.path(), database);
}

QString PostgresCluster::run(const QString& program, const QStringList& arguments, int limitMs) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Keeps the programs' messages untranslated, whatever the language of the machine.
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(env);
  // The folder is the cluster user's: run there, not in a folder it may not enter.
  process.setWorkingDirectory(dir_.path());
  const QString path = bin_ + QLatin1Char('/') + program;
  if (user_.isEmpty()) {
    process.start(path, arguments);
  } else {
    process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), user_, QStringLiteral("--"), path} + arguments);
  }
  if (!process.waitForFinished(limitMs)) {
    process.kill();
    process.waitForFinished(5000);
    return QStringLiteral("%1 did not finish within %2 s").arg(program).arg(limitMs / 1000);
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    // Both channels are merged, so the text holds errors too; only its last 400 characters are
    // kept.
    return QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(process.readAll()).trimmed().right(400));
  }
  return {};
}

}  // namespace dravin::test
