#pragma once
// A real HTTP server on 127.0.0.1 and an ephemeral port, for tests of code that makes requests.
// Register the handlers on server() first, then Start(). Handlers run on the server's threads:
// what they share with the test is guarded by the server's mutex (Locked()).
//
//     LocalServer local;
//     local.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
//         res.set_content("hi", "text/plain");
//     });
//     local.Start();
//     Http::Get(local.Url("/hello"));

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessera::testing {

class LocalServer {
public:
    struct Seen {
        std::string method;
        std::string path; // with the query
        std::string body;
        std::string contentType;
        httplib::Headers headers;
    };

    LocalServer() = default;
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;
    ~LocalServer() { Stop(); }

    httplib::Server& server() { return server_; }

    void Start() {
        server_.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            std::lock_guard lock(mutex_);
            std::string path = req.path;
            if (!req.params.empty()) {
                std::string query;
                for (const auto& [k, v] : req.params) {
                    query += (query.empty() ? "?" : "&") + k + "=" + v;
                }
                path += query;
            }
            seen_.push_back(
                {req.method, path, req.body, req.get_header_value("Content-Type"), req.headers});
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 200 && !server_.is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void Stop() {
        Release();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The requests answered so far, in order.
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    // For a handler that must hang: it waits until the test releases it (or the server stops),
    // at most `limit`.
    void HoldUntilReleased(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, limit, [this] { return release_; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::vector<Seen> seen_;
};

// A port on 127.0.0.1 that nothing listens on (bound, then closed).
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace tessera::testing
