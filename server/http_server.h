// The game server on a port: cpp-httplib's thread pool calls GameService::handle for every
// request under /api. Used by glyphwrights-server (main.cpp), by the game for its embedded
// default, and by the integration tests.
//
//     gwserver::HttpServer server(config);          // opens the database
//     int port = server.start("127.0.0.1", 0);      // 0: any free port; -1 when it cannot bind
//     ... GameStatus::apiUrl = "http://127.0.0.1:" + port + "/api" ...
//     server.stop();                                // waits for the threads; also in the destructor
//
// The listening and the handling run on the server's own threads, never on the game's.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "server/service.h"

namespace httplib {
class Server;
}

namespace gwserver {

class HttpServer {
  public:
    explicit HttpServer(ServiceConfig config, int threads = 8);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int start(const std::string& host, int port);
    void stop();
    int port() const { return port_; }
    GameService& service() { return *service_; }

  private:
    std::unique_ptr<GameService> service_;
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int threads_;
    int port_ = -1;
};

}  // namespace gwserver
