/*
 * Serves test routes on a loopback port, records requests and plays queued faults. A request
 * without a body passes through intercept() before routing; one with a body does so inside its
 * route's wrapper, once the body has been read. A fault that loses only the reply travels as a
 * marker header from applyFault() to loseIfMarked(), after the handler has run. Handlers run on
 * the server's threads, so mutex_ guards the fault queue, the records and the stop flag.
 */
#include "support/HttpServer.h"

#include <QtGlobal>

#include <chrono>

namespace dravin::test {

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) { start(); }

HttpServer::HttpServer(const std::string& certPath, const std::string& keyPath)
    : server_(std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str())), tls_(true) {
  start();
}

HttpServer::~HttpServer() {
  {
    // The flag is set under the lock so that a delayed answer cannot test it and then miss the
    // wake-up. This comes before stop() and join(), which would otherwise wait out the whole
    // delay.
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

namespace {

// The pre-routing handler runs before a request's body is read: a request
// with a body is recorded (and meets its fault) in its route instead.
bool expectsBody(const httplib::Request& req) {
  // A length of "0" counts as no body. A chunked request carries no length, so its
  // Transfer-Encoding header is what tells.
  const std::string length = req.get_header_value("Content-Length");
  return (!length.empty() && length != "0") || req.has_header("Transfer-Encoding");
}

}  // namespace

bool HttpServer::intercept(const httplib::Request& req, httplib::Response& res) {
  // Recording comes first, so a request answered by a fault is still listed.
  record(req);
  return applyFault(req, res);
}

void HttpServer::start() {
  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // The order matters: a request with a body leaves here unrecorded, so its route can record it
    // once and complete.
    return !expectsBody(req) && intercept(req, res) ? httplib::Server::HandlerResponse::Handled
                                                    : httplib::Server::HandlerResponse::Unhandled;
  });
  // Idle keep-alive connections hold stop() until they time out: keep that short.
  server_->set_keep_alive_timeout(1);
  // Binding is separate from listening, so the port is known before the thread starts.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ < 0) qFatal("test server: no free loopback port");
  listen();
}

void HttpServer::listen() {
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Returning only once the server runs lets a caller connect or pause straight away.
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > limit) qFatal("test server: not listening within 10 s");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void HttpServer::pause() {
  server_->stop();
  // The thread must be joined before resume() assigns a new one, since assigning over a running
  // thread ends the process. stopped_ stays false here, so a delay in progress is waited out.
  if (thread_.joinable()) thread_.join();
}

void HttpServer::resume() {
  if (server_->is_running()) return;
  // The same port again: a client that was refused finds it where it was.
  for (int attempt = 0; attempt < 200 && !server_->bind_to_port("127.0.0.1", port_); ++attempt) {
    // The port may stay busy for a moment after closing: 200 tries, 10 ms apart, allow about 2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  listen();
}

namespace {
constexpr const char* kLoseMark = "X-Test-Lose-Reply";
}  // namespace

void HttpServer::loseIfMarked(httplib::Response& res) {
  if (!res.has_header(kLoseMark)) return;
  // The mark is for this class alone and must not reach the client. The handler's status still
  // goes out.
  res.headers.erase(kLoseMark);
  res.body.clear();
  // Promise a body, then end the connection without it.
  res.set_content_provider(1024, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
}

void HttpServer::on(const std::string& method, const std::string& pattern, RawHandler handler) {
  auto fn = [this, handler](const httplib::Request& req, httplib::Response& res) {
    // A fault that answers returns before the handler, so the handler's side effects do not
    // happen.
    if (expectsBody(req) && intercept(req, res)) return;
    handler(req, res);
    loseIfMarked(res);
  };
  // Methods are compared exactly, in capitals; another name registers no route.
  if (method == "GET") server_->Get(pattern, fn);
  else if (method == "POST") server_->Post(pattern, fn);
  else if (method == "PUT") server_->Put(pattern, fn);
  else if (method == "PATCH") server_->Patch(pattern, fn);
  else if (method == "DELETE") server_->Delete(pattern, fn);
}

QUrl HttpServer::url(const QString& path) const {
  QString p = path;
  if (!p.startsWith('/')) p.prepend('/');
  // The path goes in last, so that no later arg() takes the %20 in "/a%20b" for a place marker.
  return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(tls_ ? "https" : "http").arg(port_).arg(p));
}

QUrl HttpServer::closedUrl(const QString& path) const {
  QUrl u = url(path);
  u.setHost(QStringLiteral("127.0.0.2"));
  return u;
}

void HttpServer::onJson(const std::string& method, const std::string& path, JsonHandler handler) {
  auto fn = [this, handler](const httplib::Request& req, httplib::Response& res) {
    if (expectsBody(req) && intercept(req, res)) return;
    int status = 200;
    const QJsonDocument doc = handler(req, status);
    res.status = status;
    res.set_content(doc.toJson(QJsonDocument::Compact).toStdString(), "application/json");
    loseIfMarked(res);
  };
  if (method == "GET") server_->Get(path, fn);
  else if (method == "POST") server_->Post(path, fn);
  else if (method == "PUT") server_->Put(path, fn);
  else if (method == "PATCH") server_->Patch(path, fn);
  else if (method == "DELETE") server_->Delete(path, fn);
}

void HttpServer::onLines(const std::string& method, const std::string& path, LinesHandler handler, int lineDelayMs) {
  onStream(method, path, [handler, lineDelayMs](const httplib::Request& req) {
    Stream stream;
    // The delay precedes each line, the first included: three lines at 50 ms take about 150 ms.
    for (const auto& line : handler(req)) stream.chunks.push_back(Chunk{line + "\n", lineDelayMs});
    return stream;
  });
}

void HttpServer::onStream(const std::string& method, const std::string& path, StreamHandler handler) {
  auto fn = [this, handler](const httplib::Request& req, httplib::Response& res) {
    if (expectsBody(req) && intercept(req, res)) return;
    // Shared ownership keeps the stream alive for the provider, which runs after this wrapper has
    // returned.
    auto stream = std::make_shared<Stream>(handler(req));
    if (stream->status != 200) {
      res.status = stream->status;
      res.set_content(stream->body, "application/json");
      return;
    }
    res.set_chunked_content_provider(stream->contentType, [stream](size_t, httplib::DataSink& sink) {
      // The provider is called once: it writes the whole stream.
      for (const Chunk& chunk : stream->chunks) {
        if (chunk.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(chunk.delayMs));
        // An empty chunk writes nothing and so serves as a pure pause.
        if (!chunk.bytes.empty() && !sink.write(chunk.bytes.data(), chunk.bytes.size())) return false;
      }
      // done() sends the closing chunk. Returning false without it makes the client see a broken
      // transfer, not a short but complete one.
      if (stream->cut) return false;
      sink.done();
      return true;
    });
  };
  // Methods other than GET are all registered as POST.
  if (method == "GET") server_->Get(path, fn);
  else server_->Post(path, fn);
}

void HttpServer::failNext(const Fault& fault, int count) {
  std::lock_guard lock(mutex_);
  // Each copy keeps its own skip count, and only the front one counts down. With skip 2 and count
  // 2, requests 1 and 2 pass, 3 fails, 4 and 5 pass, and 6 fails.
  for (int i = 0; i < count; ++i) faults_.push_back(fault);
}

bool HttpServer::applyFault(const httplib::Request&, httplib::Response& res) {
  Fault fault;
  {
    std::lock_guard lock(mutex_);
    if (faults_.empty()) return false;
    if (faults_.front().skip > 0) {
      --faults_.front().skip;
      return false;
    }
    // The fault is copied out so the lock can be released before any delay, leaving other requests
    // free to proceed.
    fault = faults_.front();
    faults_.erase(faults_.begin());
  }
  // Checked before the delay, so delayMs has no effect on such a fault.
  if (fault.lostAfterHandler) {
    // The handler runs (and commits); its reply is lost on the way.
    res.set_header(kLoseMark, "1");
    return false;
  }
  if (fault.delayMs > 0) {
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex while it sleeps. Afterwards drop wins over malformed, and
    // malformed over status.
    stopping_.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [this] { return stopped_; });
  }
  if (fault.drop) {
    // Promise a body, then end the connection without it.
    res.set_content_provider(1024, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
    return true;
  }
  if (fault.malformed) {
    res.status = 200;
    res.set_content("{\"this is\": not json", "application/json");
    return true;
  }
  if (fault.status != 0) {
    res.status = fault.status;
    res.set_content(fault.body, "application/json");
    return true;
  }
  return false;  // a pure delay: the handler answers after it
}

void HttpServer::record(const httplib::Request& req) {
  Recorded r{req.method, req.path, {}, req.body, req.headers};
  // Built from the parsed parameters, so values are decoded and sorted by key: "?b=2&a=x%20y" is
  // kept as "a=x y&b=2".
  std::string query;
  for (const auto& [k, v] : req.params) {
    if (!query.empty()) query += '&';
    query += k + "=" + v;
  }
  r.query = query;
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(r));
}

std::vector<HttpServer::Recorded> HttpServer::requests() const {
  // The caller gets a copy, which it can walk while further requests arrive.
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t HttpServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void HttpServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

}  // namespace dravin::test
