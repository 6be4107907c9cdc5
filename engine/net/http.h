#pragma once
// HTTP requests for the game's remote settings, lookups and uploads. Requests run on libcurl's
// multi interface, which the context polls at the start of every frame on the main thread: a
// reply is handed back there, to a routine waiting for it or to a callback. Requests may overlap.
//
//     Routine Settings::Download() {
//         const HttpResult reply = co_await Http::Get(url);
//         if (reply.ok()) { Apply(reply.body); }
//     }
//
// Remote hosts are reached over HTTPS only; plain http is accepted for a loopback host alone
// (127.0.0.0/8, localhost, ::1: tests and a local server). Every request has a timeout and a cap
// on the size of its reply. A status outside 200..299 is an error to the caller, with the body
// kept. Log lines name the method, host and path only: never the query, headers or bodies, which
// may carry personal data or secrets.
//
// A headless context settles every open request at the next frame start (it waits for the
// replies there), so a headless run is the same run every time the server answers the same; the
// desktop polls without waiting.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

enum class HttpOutcome {
    Ok,             // a 2xx status
    HttpError,      // the server answered with another status
    TransportError, // no usable answer: refused connection, unknown host, broken reply, TLS
    Timeout,        // no complete answer within the request's timeout
    TooLarge,       // the reply passed the request's size cap
    Refused,        // not sent: the address is malformed or not allowed
    Cancelled,      // cancelled before its answer
};
const char* HttpOutcomeName(HttpOutcome outcome); // "Ok", "HttpError", ...

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::TransportError;
    int status = 0;    // the HTTP status when the server answered, else 0
    std::string body;  // the reply body (also for an HttpError); empty on the other failures
    std::string error; // why it failed, fit for a log line; empty when ok
    bool ok() const { return outcome == HttpOutcome::Ok; }
};

struct HttpHeader {
    std::string name;
    std::string value;
};

struct FormField {
    std::string name;
    std::string value;
};

// A file part of a multipart form, sent from memory.
struct FilePart {
    std::string name;        // the form field
    std::string fileName;    // the file name the server sees
    std::string contentType; // "image/png"; empty: application/octet-stream
    std::vector<std::uint8_t> bytes;
};

struct HttpLimits {
    float timeoutSeconds = 10;                   // the whole request, connection included
    std::size_t maxReplyBytes = 4 * 1024 * 1024; // a longer reply fails as TooLarge
};

struct HttpRequest {
    enum class Body { None, Form, Multipart, Raw };
    std::string method = "GET"; // GET or POST
    std::string url;
    std::vector<HttpHeader> headers;
    Body body = Body::None;
    std::vector<FormField> fields; // Form and Multipart
    std::vector<FilePart> files;   // Multipart
    std::string contentType;       // Raw: the body's type
    std::string rawBody;           // Raw
    HttpLimits limits;
};

namespace detail {
struct HttpTransfer;
} // namespace detail

// A request in flight or answered. Copies share the request; the request runs on when every
// copy is gone (its answer then goes nowhere). co_await on it waits for the answer and returns
// it; an answered or empty call does not wait.
class HttpCall {
public:
    HttpCall() = default;
    explicit operator bool() const { return static_cast<bool>(transfer_); }

    bool done() const;
    // The answer; only meaningful once done(). Valid while this call or a copy lives.
    const HttpResult& result() const;
    // Ends a request still in flight with Cancelled; no callback of it runs.
    void Cancel();
    // Runs on the main thread when the answer arrives (at once when it has already).
    void OnDone(std::function<void(const HttpResult&)> callback) const;

    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle waiter) const;
    HttpResult await_resume() const;

private:
    friend class Http;
    explicit HttpCall(std::shared_ptr<detail::HttpTransfer> transfer)
        : transfer_(std::move(transfer)) {}
    std::shared_ptr<detail::HttpTransfer> transfer_;
};

// The client of the current engine context.
class Http {
public:
    static HttpCall Get(std::string url, std::vector<HttpHeader> headers = {},
                        HttpLimits limits = {});
    // application/x-www-form-urlencoded, each name and value escaped.
    static HttpCall PostForm(std::string url, std::vector<FormField> fields,
                             std::vector<HttpHeader> headers = {}, HttpLimits limits = {});
    static HttpCall PostMultipart(std::string url, std::vector<FormField> fields,
                                  std::vector<FilePart> files, std::vector<HttpHeader> headers = {},
                                  HttpLimits limits = {});
    static HttpCall PostRaw(std::string url, std::string contentType, std::string body,
                            std::vector<HttpHeader> headers = {}, HttpLimits limits = {});
    static HttpCall Send(HttpRequest request);

    // Whether a request to the address would be sent; when not, why.
    static bool IsAllowedUrl(std::string_view url, std::string* why = nullptr);
    // The address as log lines show it: scheme, host, port and path, without query or user.
    static std::string LoggableUrl(std::string_view url);
    // Percent-escapes everything but letters, digits and "-._~".
    static std::string Escape(std::string_view text);

    // Requests handed to the network in this context (refused ones do not count).
    static int requestsStarted();
    static int requestsInFlight();

    // Whether each frame start waits for every open request's answer (headless: yes).
    static bool waitsForReplies();
    static void SetWaitForReplies(bool wait);
    // Takes in what has arrived and runs the callbacks; the frame start calls it.
    static void Poll();
};

} // namespace engine
