/*
 * Turns a word into lemma and tag readings by talking to one long-running child process over a
 * socket pair. A lookup tries the remembered answers first, then starts the child if none runs,
 * writes the escaped word with a null after it, and reads until a null comes back. The reply is
 * cut into units, and the text of a lone unit is parsed into readings. The mutex covers the whole
 * exchange, since the child, its socket and the remembered answers are shared by all callers. A
 * second class picks the analyser for a language code.
 */
#include "platform/language/ApertiumAnalyser.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace dravin {

namespace {

// Characters that Apertium's stream format reserves; a word holding one is
// written with it escaped.
constexpr char16_t kReserved[] = u"^$/<>[]{}\\@*#+~";

// Puts a backslash before each reserved character, so "a/b" is sent as "a\/b" and the slash is not
// taken for a separator.
QString escaped(const QString& word) {
  QString out;
  out.reserve(word.size());
  for (QChar c : word) {
    if (std::u16string_view(kReserved).find(c.unicode()) != std::u16string_view::npos) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

// The units of an analysis ("^…$"), unescaped marks left as they are.
QStringList unitsOf(const QString& text) {
  QStringList units;
  qsizetype start = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // Skips the character after a backslash, so an escaped "^" or "$" inside a word neither opens
    // nor closes a unit.
    if (c == QLatin1Char('\\')) {
      ++i;
      continue;
    }
    if (c == QLatin1Char('^') && start < 0) start = i + 1;
    else if (c == QLatin1Char('$') && start >= 0) {
      units << text.mid(start, i - start);
      start = -1;
    }
  }
  return units;
}

// Polls every 5 ms for about one second, then kills and blocks, so the child is reaped and leaves
// no zombie. An error other than EINTR also ends the wait, as there is then no child to collect.
void waitFor(pid_t child) {
  // The child was sent SIGKILL or saw its input close: it ends at once.
  for (int tries = 0; tries < 200; ++tries) {
    const pid_t done = waitpid(child, nullptr, WNOHANG);
    if (done == child || (done < 0 && errno != EINTR)) return;
    usleep(5000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace

ApertiumAnalyser::ApertiumAnalyser(QString automorf, std::chrono::milliseconds timeout, QString program,
                                   qsizetype remembered, std::chrono::milliseconds startAllowance)
    : automorf_(std::move(automorf)),
      timeout_(timeout),
      startAllowance_(startAllowance),
      program_(std::move(program)),
      remembered_(remembered) {}

ApertiumAnalyser::~ApertiumAnalyser() {
  const std::lock_guard lock(use_);
  stopLocked();
}

bool ApertiumAnalyser::installed() const { return QFileInfo(automorf_).isFile(); }

// Needs use_ held. A missing program or file and a failed spawn set failed_, which rules out later
// attempts; a failed socketpair does not, so the next word tries again.
bool ApertiumAnalyser::startLocked() const {
  if (child_ > 0) return true;
  if (failed_) return false;
  const QString program = QStandardPaths::findExecutable(program_);
  if (program.isEmpty() || !installed()) {
    failed_ = true;
    return false;
  }
  int pair[2];
  // Close-on-exec keeps the child from inheriting our end, which would stop it from ever seeing
  // its input close. The dup2 copies on stdin and stdout do not carry the flag and survive the
  // exec.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string path = program.toStdString();
  const std::string file = automorf_.toStdString();
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("-z"), const_cast<char*>(file.c_str()), nullptr};
  pid_t child = -1;
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the child's end must go: while it is open, recv would not report end of stream
  // after the child exits.
  close(pair[1]);
  if (spawned != 0) {
    close(pair[0]);
    failed_ = true;
    return false;
  }
  child_ = child;
  socket_ = pair[0];
  answered_ = false;
  return true;
}

// Needs use_ held. Resetting child_ is what lets the next startLocked launch a new program.
void ApertiumAnalyser::stopLocked() const {
  if (child_ <= 0) return;
  close(socket_);  // lt-proc ends when its input closes
  socket_ = -1;
  kill(child_, SIGKILL);
  waitFor(child_);
  child_ = -1;
}

std::optional<std::vector<ApertiumAnalyser::Reading>> ApertiumAnalyser::readings(const QString& word) const {
  // The null byte ends a request, so a word containing one would be read as two and leave later
  // answers out of step.
  if (word.isEmpty() || word.contains(QLatin1Char('\0'))) return std::vector<Reading>{};
  const std::lock_guard lock(use_);
  if (const auto known = answers_.constFind(word); known != answers_.constEnd()) return known.value();
  if (!startLocked()) return std::nullopt;
  QByteArray request = escaped(word).toUtf8();
  request.append('\0');

  using Clock = std::chrono::steady_clock;
  // One deadline covers the exchange, however many pieces the answer comes in. With the default
  // values a new program has 500 + 2000 ms for its first answer, and 500 ms for each later one.
  const Clock::time_point deadline = Clock::now() + timeout_ + (answered_ ? std::chrono::milliseconds(0) : startAllowance_);
  const auto remaining = [&] {
    // Clamped at zero because poll takes a negative time-out as "wait forever".
    return int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
  };
  for (qsizetype sent = 0; sent < request.size();) {
    const ssize_t n = send(socket_, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      stopLocked();
      return std::nullopt;
    }
    sent += n;
  }
  QByteArray answer;
  char buffer[4096];
  while (!answer.endsWith('\0')) {
    pollfd ready{socket_, POLLIN, 0};
    const int polled = poll(&ready, 1, remaining());
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) {  // no answer in time: the next word gets a fresh program
      // A late answer left in the socket would be taken for the next word's, so the connection is
      // dropped along with the child.
      stopLocked();
      return std::nullopt;
    }
    const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      stopLocked();
      return std::nullopt;
    }
    answer.append(buffer, qsizetype(n));
  }
  answer.chop(1);
  answered_ = true;
  const QStringList units = unitsOf(QString::fromUtf8(answer));
  // Anything but exactly one unit gives an empty list, which is remembered like other answers; the
  // failures above return before this and are not.
  std::vector<Reading> readings = units.size() == 1 ? parse(units.first()) : std::vector<Reading>{};
  if (remembered_ > 0) {
    if (answers_.size() >= remembered_) answers_.clear();
    answers_.insert(word, readings);
  }
  return readings;
}

std::vector<ApertiumAnalyser::Reading> ApertiumAnalyser::parse(const QString& unit) {
  std::vector<Reading> out;
  // form/reading/reading…, a reading being lemma<tag><tag>(+lemma<tag>…)
  QStringList parts;
  QString part;
  for (qsizetype i = 0; i < unit.size(); ++i) {
    const QChar c = unit.at(i);
    // Unescapes while splitting, so an escaped slash joins the current part instead of ending it.
    if (c == QLatin1Char('\\') && i + 1 < unit.size()) {
      part += unit.at(++i);
      continue;
    }
    if (c == QLatin1Char('/')) {
      parts << part;
      part.clear();
      continue;
    }
    part += c;
  }
  parts << part;
  // Part 0 is the form as written, so readings start at 1. "dime/decir<vblex><imp>+me<prn>" gives
  // one reading: lemma "decir", tags "vblex" and "imp", joined set because of the "+".
  for (qsizetype p = 1; p < parts.size(); ++p) {
    const QString& analysis = parts.at(p);
    if (analysis.startsWith(QLatin1Char('*')) || analysis.isEmpty()) continue;  // unknown word
    Reading r;
    const qsizetype plus = analysis.indexOf(QLatin1Char('+'));
    const QString first = plus < 0 ? analysis : analysis.left(plus);
    r.joined = plus >= 0;
    const qsizetype tag = first.indexOf(QLatin1Char('<'));
    r.lemma = tag < 0 ? first : first.left(tag);
    // Without a "<" tag is -1 and the loop is skipped, leaving a lemma with no tags. An unclosed
    // tag ends the loop and keeps those already found.
    for (qsizetype i = tag; i >= 0 && i < first.size();) {
      const qsizetype close = first.indexOf(QLatin1Char('>'), i);
      if (close < 0) break;
      r.tags << first.mid(i + 1, close - i - 1);
      i = first.indexOf(QLatin1Char('<'), close);
    }
    if (!r.lemma.isEmpty()) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace dravin

namespace dravin {

std::vector<ApertiumAnalysers::Installed> ApertiumAnalysers::debian() {
  return {
      {QStringLiteral("es"), QStringLiteral("/usr/share/apertium/apertium-eng-spa/spa-eng.automorf.bin")},
      {QStringLiteral("fr"), QStringLiteral("/usr/share/apertium/apertium-fr-es/fr-es.automorf.bin")},
  };
}

ApertiumAnalysers::ApertiumAnalysers(const std::vector<Installed>& analysers, std::chrono::milliseconds timeout) {
  // Held by pointer because an analyser, with its mutex and deleted copy, cannot be moved when the
  // vector grows. No program starts here.
  for (const Installed& a : analysers) analysers_.emplace_back(a.language, std::make_unique<ApertiumAnalyser>(a.automorf, timeout));
}

ApertiumAnalysers::~ApertiumAnalysers() = default;

// The returned pointer stays owned by this object and must not outlive it. The file is checked on
// each call, so an analyser installed later is found without a restart.
const ApertiumAnalyser* ApertiumAnalysers::forLanguage(const QString& baseCode) const {
  for (const auto& [language, analyser] : analysers_) {
    if (language == baseCode && analyser->installed()) return analyser.get();
  }
  return nullptr;
}

}  // namespace dravin
