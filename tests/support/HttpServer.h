#pragma once

#include <httplib.h>

#include <QJsonDocument>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dravin::test {

// A loopback HTTP server (cpp-httplib) on a free port, running on its own
// thread for the life of the object. Handlers answer JSON or streamed NDJSON;
// faults can be queued for the next requests to any path.
class HttpServer {
 public:
  struct Fault {
    int status = 0;            // answer this status instead of the handler's
    std::string body;          // with this body (e.g. {"code":"busy"})
    int delayMs = 0;           // wait before answering (cut short when the server stops)
    bool drop = false;         // send headers, then close without the body
    bool malformed = false;    // answer 200 with a body that is not JSON
    bool lostAfterHandler = false;  // let the handler do its work, then close without the reply
    int skip = 0;              // let this many requests pass first (the fault meets the next one)
  };

  struct Recorded {
    std::string method;
    std::string path;
    std::string query;  // raw query text, without '?'
    std::string body;
    httplib::Headers headers;
  };

  using JsonHandler = std::function<QJsonDocument(const httplib::Request&, int& status)>;
  using LinesHandler = std::function<std::vector<std::string>(const httplib::Request&)>;
  using RawHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

  // A streamed answer: chunks written in order, each after its delay; a
  // `cut` stream ends the connection after its last chunk without the
  // stream's end. A status other than 200 answers `body` (JSON) instead.
  struct Chunk {
    std::string bytes;
    int delayMs = 0;
  };
  struct Stream {
    int status = 200;
    std::string body;
    std::string contentType = "application/x-ndjson";
    std::vector<Chunk> chunks;
    bool cut = false;
  };
  using StreamHandler = std::function<Stream(const httplib::Request&)>;

  // With certificate and key paths the server speaks TLS.
  HttpServer();
  HttpServer(const std::string& certPath, const std::string& keyPath);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // http(s)://127.0.0.1:<port>/<path>
  QUrl url(const QString& path = {}) const;
  // The same port on another loopback address, where nothing listens: a
  // connection there is refused at once.
  QUrl closedUrl(const QString& path = {}) const;

  // Answers `method` requests to `path` with the handler's JSON (status 200 unless set).
  void onJson(const std::string& method, const std::string& path, JsonHandler handler);
  // Answers with the lines as chunked application/x-ndjson, `lineDelayMs` apart.
  void onLines(const std::string& method, const std::string& path, LinesHandler handler, int lineDelayMs = 0);
  // Answers with the handler's stream, chunked.
  void onStream(const std::string& method, const std::string& path, StreamHandler handler);
  // Answers `method` requests to paths matching `pattern` (a regular
  // expression) with the handler's response; recorded and faulted as the others.
  void on(const std::string& method, const std::string& pattern, RawHandler handler);
  // Direct access for anything else (requests with a body to routes set
  // here are neither recorded nor faulted).
  httplib::Server& raw() { return *server_; }

  // Stops listening: a connection to the port is refused until resume()
  // listens on the same port again.
  void pause();
  void resume();

  // The next `count` requests (to any path) meet this fault instead of their handler.
  void failNext(const Fault& fault, int count = 1);

  std::vector<Recorded> requests() const;
  size_t requestCount() const;
  void clearRequests();

 private:
  void start();
  // Records the request; true when a queued fault answered it.
  bool intercept(const httplib::Request& req, httplib::Response& res);
  bool applyFault(const httplib::Request& req, httplib::Response& res);
  // After a handler: loses its reply when its fault asked for that.
  static void loseIfMarked(httplib::Response& res);
  void listen();
  void record(const httplib::Request& req);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  bool tls_ = false;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;  // wakes the delayed answers when the server stops
  bool stopped_ = false;
  std::vector<Fault> faults_;
  std::vector<Recorded> requests_;
};

}  // namespace dravin::test
