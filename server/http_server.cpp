/*
 * Puts a GameService behind an HTTP listener. The constructor builds the service and registers one
 * handler for GET, POST and PUT on every path; it passes method, target and body to handle() on a
 * pool thread and copies the Reply into the response. start() binds on the caller's thread, then
 * listens on thread_, and stop() ends the listening and joins that thread.
 */
#include "server/http_server.h"

#include <httplib.h>

#include <chrono>

namespace gwserver {

namespace {
constexpr std::size_t kMaxBodyBytes = 8u << 20;
}

HttpServer::HttpServer(ServiceConfig config, int threads)
    : service_(std::make_unique<GameService>(std::move(config))),
      http_(std::make_unique<httplib::Server>()),
      threads_(threads < 1 ? 1 : threads) {
    const int n = threads_;
    http_->new_task_queue = [n] { return new httplib::ThreadPool(static_cast<std::size_t>(n)); };
    http_->set_payload_max_length(kMaxBodyBytes);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_keep_alive_timeout(5);
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        const Reply r = service_->handle(req.method, req.target, req.body);
        res.status = r.status;
        res.set_content(r.body, r.json ? "application/json" : "text/plain; charset=utf-8");
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count();
        // The path only: the query holds the access token.
        if (r.status >= 400 || ms > 500) {
            // Without a '?' find gives npos, and substr keeps the whole target.
            const std::string path = req.target.substr(0, req.target.find('?'));
            const std::string line =
                req.method + " " + path + " " + std::to_string(r.status) + " " + std::to_string(ms) + " ms";
            if (service_->config().log) {
                service_->config().log(line);
            } else {
                std::fprintf(stderr, "glyphwrights-server: %s\n", line.c_str());
            }
        }
    };
    http_->Get(".*", answer);
    http_->Post(".*", answer);
    http_->Put(".*", answer);
}

HttpServer::~HttpServer() {
    // Destroying a std::thread that is still joinable ends the process, so the join must come
    // before the members go.
    stop();
}

int HttpServer::start(const std::string& host, int port) {
    // A server already listening keeps its port; the new host and port are ignored.
    if (thread_.joinable()) return port_;
    // Binding before the thread starts lets the caller learn of a failure, or of the port picked
    // for 0, from the return value.
    port_ = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (port_ < 0) return -1;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    return port_;
}

void HttpServer::stop() {
    if (!thread_.joinable()) return;
    http_->stop();
    thread_.join();
}

}  // namespace gwserver
