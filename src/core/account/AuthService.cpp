/*
 * Signs the learner in through the browser, and handles signing out, deleting the account and
 * handing out access tokens. A sign-in makes a verifier, opens the provider's page with its
 * challenge and waits; handleCallback() or cancelSignIn() writes the outcome into the shared
 * Pending and wakes it with pendingEnded, and the returned code is then exchanged for a session.
 * Later changes of user go through setUserID(), which keeps analytics and listeners in step. The
 * coroutines hold a QPointer to the service and check it after waiting, before they touch a member
 * again.
 */
#include "core/account/AuthService.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include "core/account/AccountToken.h"
#include "core/account/Analytics.h"
#include "core/backend/Pkce.h"
#include "platform/browser/Browser.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {
namespace {

constexpr const char* kProvider = "apple";
constexpr const char* kScopes = "name email";
constexpr const char* kCallbackHost = "auth-callback";

// A provider's error code is a short word; anything else is not repeated in the log.
QString loggable(const QString& error) {
  // "access_denied" passes, while text with spaces or more than 64 characters is replaced.
  static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_.\\-]{1,64}$"));
  return word.match(error).hasMatch() ? error : QStringLiteral("(unreadable)");
}

}  // namespace

QString AuthService::AuthFailure::description() const {
  switch (kind) {
    case Kind::Underlying: return QStringLiteral("로그인을 완료하지 못했습니다. 네트워크를 확인해 주세요.");
    case Kind::Unconfigured: return QStringLiteral("로그인을 준비하지 못했습니다. 앱 설정이 완료되지 않았습니다.");
    case Kind::Cancelled: return {};
    case Kind::NoIdentityToken: return QStringLiteral("Apple에서 인증 정보를 받지 못했습니다. 다시 시도해 주세요.");
  }
  return {};
}

std::optional<AuthService::Callback> AuthService::readCallback(const QString& text) {
  // Measured in UTF-8 bytes, and before the text is parsed as an address.
  if (text.toUtf8().size() > kMaxCallbackBytes) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String(kCallbackScheme) || url.host() != QLatin1String(kCallbackHost)) {
    return std::nullopt;
  }
  // The address may end at the host or with a single slash; a longer path is refused.
  if (!url.path().isEmpty() && url.path() != QLatin1String("/")) return std::nullopt;
  if (!url.userInfo().isEmpty() || url.port() != -1) return std::nullopt;
  // Tokens in the fragment are the implicit flow's, which we never ask for.
  if (url.hasFragment()) return std::nullopt;
  const QUrlQuery query(url);
  const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
  const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
  // A code wins when both are present. With neither, the text is no callback, so the sign-in goes
  // on waiting.
  if (!code.isEmpty()) return Callback{code, {}};
  if (!error.isEmpty()) return Callback{{}, error};
  return std::nullopt;
}

AuthService::AuthService(Parts parts, std::unique_ptr<BackendClient> client)
    : defaults_(parts.defaults),
      analytics_(parts.analytics),
      token_(parts.token),
      browser_(parts.browser),
      client_(std::move(client)),
      signInTimeout_(parts.signInTimeout) {
  defaults_.remove(DefaultsKeys::legacyNeedsSignIn);
  // Assigned directly, without userIDChanged: nobody can be connected during construction.
  // setUserID() would also skip analytics when nobody is signed in, as the value would not change.
  if (client_ && client_->session()) userID_ = client_->session()->user.id;
  // With nobody signed in this resets the identity at every start.
  analytics_.syncIdentity(userID_);
  if (client_) connect(client_.get(), &BackendClient::authStateChanged, this, &AuthService::follow);
}

AuthService::~AuthService() = default;

// Gives nullptr when the configuration holds no backend settings. The service accepts that:
// signing in and deleting then answer Unconfigured, and accessToken() gives nothing.
std::unique_ptr<BackendClient> AuthService::makeClient(QNetworkAccessManager& network,
                                                       const NetworkReachability& reachability,
                                                       SecretItem& sessionItem) {
  auto settings = BackendSettings::fromConfiguration();
  if (!settings) return nullptr;
  return std::make_unique<BackendClient>(std::move(*settings), network, reachability, sessionItem);
}

void AuthService::setUserID(const std::optional<QUuid>& userID) {
  if (userID == userID_) return;
  userID_ = userID;
  // Analytics switches first, so events that listeners send in answer to the signal are reported
  // under the new identity.
  analytics_.syncIdentity(userID_);
  emit userIDChanged(userID_);
}

void AuthService::follow(BackendClient::AuthEvent event) {
  switch (event) {
    case BackendClient::AuthEvent::SignedIn:
    case BackendClient::AuthEvent::TokenRefreshed:
    case BackendClient::AuthEvent::UserUpdated:
      // An event without a session leaves the current user in place; only SignedOut clears it.
      if (client_->session()) setUserID(client_->session()->user.id);
      break;
    case BackendClient::AuthEvent::SignedOut: setUserID(std::nullopt); break;
  }
}

void AuthService::endPending(const std::shared_ptr<Pending>& pending) {
  // An attempt that has been replaced must not end its successor, so only the current one clears
  // the state and announces the end.
  if (pending_ != pending) return;
  pending_.reset();
  emit signingInChanged(false);
}

QCoro::Task<Result<Done, AuthService::AuthFailure>> AuthService::signInWithBrowser() {
  QPointer self(this);
  if (!client_) co_return AuthFailure{AuthFailure::Kind::Unconfigured, {}};

  // A sign-in still waiting gives way to this one, and its verifier with it.
  if (pending_) cancelSignIn();
  auto pending = std::make_shared<Pending>();
  pending->verifier = Pkce::makeVerifier();
  pending_ = pending;
  emit signingInChanged(true);

  const QUrl address = client_->authorizeURL(QString::fromLatin1(kProvider), QString::fromLatin1(kRedirect),
                                             QString::fromLatin1(kScopes), Pkce::challenge(pending->verifier));
  if (!browser_.open(address)) {
    endPending(pending);
    const AuthFailure noToken{AuthFailure::Kind::NoIdentityToken, {}};
    qCCritical(lcAuth, "browser sign-in failed: no browser could be opened (%s)", qUtf8Printable(noToken.description()));
    co_return AuthFailure::underlying(QStringLiteral("no browser could be opened"));
  }

  const QDeadlineTimer deadline(signInTimeout_);
  // The signal does not say which attempt ended, so each wake-up checks this attempt's own state
  // and otherwise waits again for the time left. The fixed deadline keeps such wake-ups from
  // prolonging the wait. An empty result means the time ran out, which counts as cancelled unless
  // a callback has arrived.
  while (!pending->callback && !pending->cancelled) {
    const auto ended = co_await qCoro(this, &AuthService::pendingEnded, std::chrono::milliseconds(deadline.remainingTime()));
    if (!self) co_return AuthFailure{AuthFailure::Kind::Cancelled, {}};
    if (!ended && !pending->callback) pending->cancelled = true;  // the browser never came back
  }
  endPending(pending);
  if (pending->cancelled) co_return AuthFailure{AuthFailure::Kind::Cancelled, {}};

  const Callback callback = *pending->callback;
  if (callback.code.isEmpty()) {
    qCCritical(lcAuth, "browser sign-in failed: the provider answered %s", qUtf8Printable(loggable(callback.error)));
    co_return AuthFailure::underlying(QStringLiteral("the provider answered ") + loggable(callback.error));
  }
  // The verifier is used once, with the code that came back for it.
  const QString verifier = std::exchange(pending->verifier, QString());
  const BackendResult<BackendSession> session = co_await client_->exchangeCode(callback.code, verifier);
  if (!self) co_return AuthFailure{AuthFailure::Kind::Cancelled, {}};
  if (!session) {
    qCCritical(lcAuth, "browser sign-in failed: %s", qUtf8Printable(session.error().description()));
    co_return AuthFailure::underlying(session.error().description());
  }
  // The client's own event may have set the same user already; setUserID() then does nothing.
  setUserID(session.value().user.id);
  // A failure to record the installation token is only logged, so the sign-in still succeeds.
  co_await adopt(session.value().user.id);
  co_return Done{};
}

bool AuthService::handleCallback(const QString& text) {
  // Only the first valid callback of a waiting sign-in is taken; a repeated or late one is
  // refused.
  if (!pending_ || pending_->callback || pending_->cancelled) {
    qCWarning(lcAuth, "sign-in callback ignored: no sign-in is waiting for one");
    return false;
  }
  const auto callback = readCallback(text);
  if (!callback) {
    qCWarning(lcAuth, "sign-in callback ignored: not a callback of this sign-in");
    return false;
  }
  // Stored before the signal, because the waiting coroutine looks at it as soon as it wakes.
  pending_->callback = callback;
  emit pendingEnded();
  return true;
}

void AuthService::cancelSignIn() {
  if (!pending_) return;
  // A copy of the pointer, since endPending() resets pending_ while the attempt is still needed.
  const auto pending = pending_;
  // Marked before any signal goes out, so that the waiting coroutine finds its attempt cancelled
  // when it wakes.
  pending->cancelled = true;
  endPending(pending);
  emit pendingEnded();
}

QCoro::Task<void> AuthService::adopt(QUuid userID) {
  QPointer self(this);
  if (!client_) co_return;
  const auto token = token_.current();
  if (!token) co_return;
  const QJsonObject row{{QStringLiteral("token"), AccountToken::canonicalText(*token)},
                        {QStringLiteral("user_id"), AccountToken::canonicalText(userID)}};
  QJsonArray rows;
  rows.append(row);
  BackendClient::Upsert byToken;
  // The token is the conflict key, so an installation registered before meets its existing row,
  // even when another account signs in.
  byToken.onConflict = QStringLiteral("token");
  byToken.returnRows = true;  // the stored row comes back, as the backend's client does by default
  const BackendResult<QJsonArray> stored = co_await client_->upsert(QStringLiteral("install_tokens"), rows, byToken);
  if (!self) co_return;
  if (!stored) qCCritical(lcAuth, "install_tokens 기록 실패: %s", qUtf8Printable(stored.error().description()));
}

QCoro::Task<void> AuthService::signOut() {
  QPointer self(this);
  if (prepareForSignOut_) {
    // The copy keeps the callable and its captures alive while its coroutine is suspended, even if
    // the member is replaced meanwhile.
    const PrepareForSignOut hook = prepareForSignOut_;
    // Awaited before the backend sign-out, so the hook's work can still use the session.
    co_await hook();
    if (!self) co_return;
  }
  if (client_) {
    const std::optional<BackendError> failure = co_await client_->signOut(BackendClient::SignOutScope::Global);
    if (!self) co_return;
    // A failure is logged but does not stop the sign-out: the user is cleared below either way.
    if (failure) qCCritical(lcAuth, "backend sign-out failed: %s", qUtf8Printable(failure->description()));
  }
  setUserID(std::nullopt);
}

QCoro::Task<Result<Done, AuthService::AuthFailure>> AuthService::deleteAccount() {
  QPointer self(this);
  if (!client_) co_return AuthFailure{AuthFailure::Kind::Unconfigured, {}};
  // With nobody signed in there is nothing to delete: this succeeds without asking the backend or
  // calling didDeleteAccount_.
  if (!userID_) co_return Done{};
  const BackendResult<QByteArray> deleted = co_await client_->invoke(QStringLiteral("delete-account"));
  if (!self) co_return AuthFailure::underlying(QStringLiteral("ended"));
  if (!deleted) {
    qCCritical(lcAuth, "계정 삭제 실패: %s", qUtf8Printable(deleted.error().description()));
    // Returns before anything local changes, so the user stays signed in and the hook stays set.
    co_return AuthFailure::underlying(deleted.error().description());
  }
  // The account is gone: nothing of it is pushed before signing out.
  PrepareForSignOut hook = std::exchange(prepareForSignOut_, {});
  // signOut() finds no hook and goes straight to the backend; the hook is put back afterwards for
  // the next account.
  co_await signOut();
  // Still a success, since the backend has already deleted the account.
  if (!self) co_return Done{};
  prepareForSignOut_ = std::move(hook);
  if (didDeleteAccount_) didDeleteAccount_();
  co_return Done{};
}

std::optional<QString> AuthService::displayName() const {
  if (!client_ || !client_->session()) return std::nullopt;
  const QJsonValue value = client_->session()->user.metadata.value(QLatin1String("display_name"));
  if (!value.isString()) return std::nullopt;
  // A name of spaces alone counts as absent.
  const QString name = value.toString().trimmed();
  if (name.isEmpty()) return std::nullopt;
  return name;
}

QCoro::Task<std::optional<QString>> AuthService::accessToken() {
  QPointer self(this);
  if (!client_) co_return std::nullopt;
  // Asks for a valid session rather than reading the stored one, so the call may wait and may
  // fail.
  const BackendResult<BackendSession> session = co_await client_->validSession();
  if (!self) co_return std::nullopt;
  if (!session) {
    qCDebug(lcAuth, "access token unavailable: %s", qUtf8Printable(session.error().description()));
    co_return std::nullopt;
  }
  co_return session.value().accessToken;
}

}  // namespace dravin
