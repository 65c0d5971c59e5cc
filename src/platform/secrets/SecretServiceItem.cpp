/*
 * Reads, writes and deletes secrets through QtKeychain and sorts the failures into SecretStatus.
 * An item's operation supplies a function that makes a job; SecretService::run posts it to the
 * worker thread and blocks until the job finishes or the wait runs out, and failureStatus turns
 * the answer into a status. Where QtKeychain's error does not settle the cause, the calling thread
 * asks the Secret Service itself over D-Bus.
 */
#include "platform/secrets/SecretServiceItem.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringDecoder>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace dravin {

namespace {

using namespace std::chrono_literals;

constexpr auto kJobWaitLimit = 30s;
constexpr int kProbeTimeoutMs = 5000;

const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");
const QString kSecretsPath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");

// Direct questions to the Secret Service, asked only to tell the kinds of
// failure apart. They never start the service.
QDBusMessage askSecrets(const QString& path, const QString& interface, const QString& method,
                        const QVariantList& arguments) {
  QDBusMessage call = QDBusMessage::createMethodCall(kSecretsName, path, interface, method);
  call.setArguments(arguments);
  call.setAutoStartService(false);
  // An error or a timeout comes back as a message of another type than ReplyMessage, so callers
  // test the type before they read the arguments.
  return QDBusConnection::sessionBus().call(call, QDBus::Block, kProbeTimeoutMs);
}

bool secretServiceRunning() {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  return bus != nullptr && bus->isServiceRegistered(kSecretsName).value();
}

// Also true for a service that is not running but that the bus can start. Without a session bus
// there is no way to a store at all.
bool secretServiceReachable() {
  if (!QDBusConnection::sessionBus().isConnected()) return false;
  if (secretServiceRunning()) return true;
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  return bus != nullptr && bus->activatableServiceNames().value().contains(kSecretsName);
}

// libsecret, QtKeychain's way to the Secret Service, keeps its connection
// to the service for the life of the process: once the daemon is replaced
// (restarted, or another store took over) every later job would fail. When
// the service's owner on the bus is not the one `lastOwner` saw (the owner
// this service's last job saw, none before its first: a connection left by
// an earlier service may be stale), that connection is dropped so the next
// job makes a new one; dropping none is harmless. The worker thread only.
void forgetStaleConnection(QString& lastOwner) {
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  if (bus == nullptr) return;
  // The owner is a unique bus name such as ":1.42", and a restarted daemon gets a new one. It is
  // empty while nobody owns the service, and then the last owner is kept.
  const QString owner = bus->serviceOwner(kSecretsName).value();
  if (owner.isEmpty() || owner == lastOwner) return;
  // RTLD_NOLOAD yields a handle only if libsecret is already in the process; if it is not, there
  // is no connection to drop. The handle counts as a reference, so it is closed again.
  if (void* library = ::dlopen("libsecret-1.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
    using Disconnect = void (*)();
    if (auto disconnect = reinterpret_cast<Disconnect>(::dlsym(library, "secret_service_disconnect"))) disconnect();
    ::dlclose(library);
  }
  lastOwner = owner;
}

QList<QDBusObjectPath> objectPaths(const QVariant& value) {
  QList<QDBusObjectPath> paths;
  // Qt delivers a D-Bus array of object paths as a QDBusArgument that still has to be unpacked.
  const auto argument = value.value<QDBusArgument>();
  argument >> paths;
  return paths;
}

// Whether the store holds this item, but locked. QtKeychain keeps its items
// with the attributes "user" (the account) and "server" (the service).
bool holdsLockedItem(const QString& account) {
  // The map type must be registered before it can be sent as an argument. The static does this
  // once, even when several threads arrive together.
  static const QMetaType registered = qDBusRegisterMetaType<QMap<QString, QString>>();
  (void)registered;
  if (!secretServiceRunning()) return false;
  QMap<QString, QString> attributes{{QStringLiteral("user"), account},
                                    {QStringLiteral("server"), QString::fromLatin1(SecretItem::kService)}};
  const QDBusMessage reply =
      askSecrets(kSecretsPath, kServiceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(attributes)});
  // SearchItems answers with two lists, the unlocked items and then the locked ones; only the
  // second matters here. A question that fails counts as "not locked".
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return false;
  return !objectPaths(reply.arguments().at(1)).isEmpty();
}

bool defaultCollectionLocked() {
  if (!secretServiceRunning()) return false;
  const QDBusMessage alias =
      askSecrets(kSecretsPath, kServiceInterface, QStringLiteral("ReadAlias"), {QStringLiteral("default")});
  if (alias.type() != QDBusMessage::ReplyMessage || alias.arguments().isEmpty()) return false;
  const QString path = alias.arguments().first().value<QDBusObjectPath>().path();
  // The service answers "/" when no collection carries the alias.
  if (path.isEmpty() || path == QLatin1String("/")) return false;
  const QDBusMessage locked =
      askSecrets(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Locked")});
  if (locked.type() != QDBusMessage::ReplyMessage || locked.arguments().isEmpty()) return false;
  // Properties.Get wraps the value in a D-Bus variant, which is unwrapped before the bool is read.
  return locked.arguments().first().value<QDBusVariant>().variant().toBool();
}

// Runs on the caller's thread after the job has ended. For some errors it asks the bus, so it can
// block for a while longer.
SecretStatus failureStatus(const SecretService::Answer& outcome) {
  // Must come first: without an answer the error is still 0, which is NoError, and a timeout would
  // pass for Ok.
  if (!outcome.answered) return SecretStatus::Failed;
  switch (outcome.error) {
    case QKeychain::NoError:
      return SecretStatus::Ok;
    case QKeychain::EntryNotFound:
      return SecretStatus::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      // The error alone does not tell a locked store from a refusal, so the default collection is
      // asked. If that question fails too, the result is Denied.
      return defaultCollectionLocked() ? SecretStatus::Locked : SecretStatus::Denied;
    case QKeychain::NoBackendAvailable:
      return SecretStatus::NoService;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError:
      break;
  }
  // What is left is an unspecific error: it is Failed when a store is running or could be started,
  // and NoService when there is none to talk to.
  return secretServiceReachable() ? SecretStatus::Failed : SecretStatus::NoService;
}

// Text when the bytes are UTF-8 without NUL (readable in the desktop's
// password tools), otherwise binary: the store keeps C strings.
bool storableAsText(const QByteArray& data) {
  // As a C string, the data would end at its first NUL.
  if (data.contains('\0')) return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)decoder.decode(data);
  return !decoder.hasError();
}

}  // namespace

SecretService::SecretService() = default;

SecretService::~SecretService() { stop(); }

// Must not be called on the worker thread, which would then wait for a job that only it can run.
SecretService::Answer SecretService::run(std::function<QKeychain::Job*()> makeJob) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    Answer answer;
  };
  // Owned jointly with the job's handler: a caller that gives up after the limit returns while the
  // job may still finish and write its answer here.
  auto shared = std::make_shared<Shared>();
  {
    // Held over both the check and the post, so that stop cannot end the thread and its context
    // object in between. It is released before the wait, so other callers can post meanwhile.
    std::lock_guard lock(mutex_);
    // An empty answer has answered false, which failureStatus reports as Failed.
    if (!ensureRunning()) return {};
    QMetaObject::invokeMethod(
        context_,
        [this, shared, makeJob = std::move(makeJob)] {
          forgetStaleConnection(lastOwner_);
          QKeychain::Job* job = makeJob();
          // The job deletes itself once finished, so the handler below copies out everything the
          // caller needs.
          job->setAutoDelete(true);
          QObject::connect(job, &QKeychain::Job::finished, [shared](QKeychain::Job* finished) {
            std::lock_guard lock(shared->mutex);
            shared->answer.answered = true;
            shared->answer.error = finished->error();
            // Only a read job brings bytes back; for a write or a delete the data stays empty.
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
              shared->answer.data = read->binaryData();
            }
            shared->done.notify_all();
          });
          job->start();
        },
        Qt::QueuedConnection);
  }
  std::unique_lock lock(shared->mutex);
  // The predicate covers a job that finished before this wait began, as well as spurious wake-ups.
  // At the limit the job is not cancelled; the caller just gets an answer with answered still
  // false.
  shared->done.wait_for(lock, kJobWaitLimit, [&] { return shared->answer.answered; });
  return shared->answer;
}

// The caller must hold mutex_, which guards the thread, its context object and the stopped flag.
bool SecretService::ensureRunning() {
  if (stopped_ || QCoreApplication::instance() == nullptr) return false;
  if (thread_ != nullptr) return true;
  thread_ = new QThread();
  thread_->setObjectName(QStringLiteral("secrets"));
  context_ = new QObject();
  context_->moveToThread(thread_);
  // The context object lives on the worker thread, so it is deleted there as the thread ends, not
  // by stop.
  QObject::connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
  thread_->start();
  return true;
}

// Must run only once, as it does from the destructor: thread_ keeps its old value after the thread
// is deleted, and stopped_ keeps ensureRunning from using it.
void SecretService::stop() {
  QThread* thread = nullptr;
  {
    // Released before the wait below, so a run that comes in meanwhile is turned away at once
    // instead of blocking.
    std::lock_guard lock(mutex_);
    stopped_ = true;
    thread = thread_;
  }
  if (thread == nullptr) return;
  thread->quit();
  thread->wait();
  delete thread;
}

SecretServiceItem::SecretServiceItem(SecretService& service, QString account)
    : SecretItem(std::move(account)), service_(service) {}

SecretRead SecretServiceItem::read() const {
  const QString key = account();
  // The key is captured by value because the worker may call this after the caller has given up
  // waiting. The same holds for the key and data in remove and add.
  const SecretService::Answer outcome = service_.run([key] {
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
    job->setKey(key);
    return job;
  });
  SecretStatus status = failureStatus(outcome);
  if (status == SecretStatus::NotFound && holdsLockedItem(key)) status = SecretStatus::Locked;
  if (status != SecretStatus::Ok) return {status, {}};
  return {SecretStatus::Ok, outcome.data};
}

SecretStatus SecretServiceItem::remove() {
  const QString key = account();
  return failureStatus(service_.run([key] {
    auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService));
    job->setKey(key);
    return job;
  }));
}

SecretStatus SecretServiceItem::add(const QByteArray& data) {
  const QString key = account();
  return failureStatus(service_.run([key, data] {
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
    job->setKey(key);
    if (storableAsText(data)) {
      job->setTextData(QString::fromUtf8(data));
    } else {
      job->setBinaryData(data);
    }
    return job;
  }));
}

}  // namespace dravin
