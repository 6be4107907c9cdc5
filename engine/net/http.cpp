/*
 * Sends HTTP requests through one libcurl multi handle per engine context and delivers the replies
 * on the thread that polls. Send checks the address, sets up an easy handle and returns an
 * HttpCall that shares the transfer with the context's state. Poll, hooked to the start of each
 * frame, drives curl, collects the finished transfers and then completes them one by one, which
 * fixes the outcome and runs the callbacks. Refused and cancelled requests end in the same kind of
 * result, so callers have one way to see how a request ended. A transfer's curl handles are
 * released before its outcome is set.
 */
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

namespace detail {

// One request from sending to result, shared by the HttpCall and the state's lists. Curl holds raw
// pointers to it and to postData and headerList, so it must stay at one address, with those
// unchanged, until Release.
struct HttpTransfer {
    HttpRequest request;
    HttpResult result;
    bool done = false;
    bool tooLarge = false;
    std::vector<std::function<void(const HttpResult&)>> callbacks;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_mime* mime = nullptr;
    std::string postData;
};

} // namespace detail

namespace {

using detail::HttpTransfer;

// Global setup must happen once before other curl calls. ParseUrl needs it too, as an address can
// be checked before any HttpState exists.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ParsedUrl {
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;
};

bool ParseUrl(std::string_view url, ParsedUrl& out, std::string& why) {
    InitCurlOnce();
    CURLU* u = curl_url();
    // A string_view need not end in a zero, which curl's C interface requires.
    const std::string text(url);
    // With no flags curl does not guess a missing scheme, so an address without one fails here.
    if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        curl_url_cleanup(u);
        why = "not an absolute http or https address";
        return false;
    }
    // A part the address lacks makes curl_url_get fail and gives an empty string: port stays empty
    // unless the address names one. Curl allocates each value, so it is copied and freed.
    auto part = [u](CURLUPart which) {
        char* value = nullptr;
        std::string s;
        if (curl_url_get(u, which, &value, 0) == CURLUE_OK && value) {
            s = value;
        }
        curl_free(value);
        return s;
    };
    out.scheme = part(CURLUPART_SCHEME);
    out.host = part(CURLUPART_HOST);
    out.port = part(CURLUPART_PORT);
    out.path = part(CURLUPART_PATH);
    curl_url_cleanup(u);
    // Lets callers compare the scheme with lower-case literals.
    std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return true;
}

bool IsLoopbackHost(std::string host) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host == "localhost" || host == "[::1]" || host == "::1") {
        return true;
    }
    // 127.0.0.0/8 written as a dotted quad.
    if (host.rfind("127.", 0) != 0) {
        return false;
    }
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return dots == 3;
}

std::string MethodOf(const HttpRequest& request) {
    // Having a body makes the request a POST whatever its method field says.
    return request.body == HttpRequest::Body::None ? request.method : std::string("POST");
}

struct HttpState {
    HttpState() {
        InitCurlOnce();
        multi = curl_multi_init();
        Context& context = Context::Current();
        // A headless context starts with waiting turned on, so replies arrive within the poll that
        // drives them and not after a varying number of frames.
        waitForReplies = context.headless();
        context.AddHook(
            Phase::FrameStart, [] { Http::Poll(); }, -100);
    }
    ~HttpState() {
        // Easy handles must leave the multi handle before it is cleaned up. Callbacks of
        // unfinished requests are not run.
        for (auto& [easy, transfer] : running) {
            Release(*transfer);
        }
        curl_multi_cleanup(multi);
    }
    HttpState(const HttpState&) = delete;
    HttpState& operator=(const HttpState&) = delete;

    // Detaches the easy handle first, then frees the headers and form parts it was using. Pointers
    // are cleared and curl accepts null for both lists, so a second call does nothing.
    void Release(HttpTransfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        curl_slist_free_all(t.headerList);
        t.headerList = nullptr;
        curl_mime_free(t.mime);
        t.mime = nullptr;
    }

    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> running;
    // Answered before they were handed to curl (refused): their callbacks run at the next poll.
    std::vector<std::shared_ptr<HttpTransfer>> answered;
    bool waitForReplies = false;
    int started = 0;
};

HttpState& State() {
    return Context::Current().State<HttpState>();
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the stored body stays within the limit: with a limit of 1000
    // and 900 bytes held, 100 more fit and 101 end the transfer. The flag lets Complete tell this
    // from other write errors.
    if (t->result.body.size() + bytes > t->request.limits.maxReplyBytes) {
        t->tooLarge = true;
        return 0; // curl ends the transfer with a write error
    }
    t->result.body.append(data, bytes);
    return bytes;
}

void Finish(HttpTransfer& t, HttpOutcome outcome, std::string error) {
    t.result.outcome = outcome;
    t.result.error = std::move(error);
    // Ok and HttpError carry a whole reply, and an error page can be worth reading. In the other
    // cases the body may be cut short, so it is dropped.
    if (outcome != HttpOutcome::Ok && outcome != HttpOutcome::HttpError) {
        t.result.body.clear();
    }
    // Set before callbacks run, so they see a finished call.
    t.done = true;
    if (outcome != HttpOutcome::Ok && outcome != HttpOutcome::Cancelled) {
        LogWarning(MethodOf(t.request) + " " + Http::LoggableUrl(t.request.url) + " failed (" +
                   HttpOutcomeName(outcome) + "): " + t.result.error);
    }
}

void RunCallbacks(HttpTransfer& t) {
    std::vector<std::function<void(const HttpResult&)>> callbacks;
    // Taking the list out first means each callback runs once, and that nothing a callback does
    // can change the list being walked.
    callbacks.swap(t.callbacks);
    for (auto& callback : callbacks) {
        callback(t.result);
    }
}

void Complete(HttpState& state, const std::shared_ptr<HttpTransfer>& t, CURLcode code) {
    if (t->done) {
        return; // cancelled by an earlier callback of the same poll
    }
    CURL* easy = t->easy;
    // The map entry is keyed by the handle and goes before the handle is destroyed. The transfer
    // lives on through the caller's pointer.
    state.running.erase(easy);
    long status = 0;
    // The status has to be read while the easy handle still exists, so this comes before Release.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    t->result.status = static_cast<int>(status);
    state.Release(*t);
    // Tested before the general error case, because a body stopped by WriteBody comes back as a
    // write error and would count as TransportError. FILESIZE_EXCEEDED is curl's own refusal of a
    // reply whose size is over the limit.
    if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        Finish(*t, HttpOutcome::TooLarge,
               "the reply is longer than " + std::to_string(t->request.limits.maxReplyBytes) +
                   " bytes");
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        Finish(*t, HttpOutcome::Timeout,
               "no answer within " + std::to_string(t->request.limits.timeoutSeconds) + " s");
    } else if (code != CURLE_OK) {
        Finish(*t, HttpOutcome::TransportError, curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
        Finish(*t, HttpOutcome::HttpError, "status " + std::to_string(status));
    } else {
        Finish(*t, HttpOutcome::Ok, {});
    }
    RunCallbacks(*t);
}

void Configure(HttpTransfer& t, const ParsedUrl& url) {
    CURL* easy = t.easy;
    const HttpRequest& r = t.request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only lead to HTTPS, so it cannot take a request off the secure path.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // A sixth redirect, or one to a scheme that is not allowed, fails the transfer and is reported
    // as TransportError.
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps libcurl from using signals for timeouts, which do not mix well with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tessera");
    // Curl reads 0 as no time limit, so anything below a millisecond is raised to 1: 2.5 s gives
    // 2500, 0.0004 s gives 1. Every transfer thus ends in time, which the waiting loop in Poll
    // depends on.
    const long timeoutMs = std::max(1L, static_cast<long>(r.limits.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(r.limits.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (IsLoopbackHost(url.host)) {
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*"); // a local server never goes through a proxy
    }
    for (const HttpHeader& h : r.headers) {
        t.headerList = curl_slist_append(t.headerList, (h.name + ": " + h.value).c_str());
    }
    switch (r.body) {
    case HttpRequest::Body::None:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case HttpRequest::Body::Form:
        for (const FormField& f : r.fields) {
            // Puts a separator before every field but the first. Fields a = "1" and b = "x&y"
            // become "a=1&b=x%26y".
            if (!t.postData.empty()) {
                t.postData += '&';
            }
            t.postData += Http::Escape(f.name) + "=" + Http::Escape(f.value);
        }
        // The explicit size keeps zero bytes from cutting the body short. Curl does not copy
        // POSTFIELDS, so postData must not change while the transfer runs.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t.postData.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postData.c_str());
        break;
    case HttpRequest::Body::Raw:
        t.postData = r.rawBody;
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t.postData.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postData.data());
        t.headerList = curl_slist_append(
            t.headerList,
            ("Content-Type: " +
             (r.contentType.empty() ? std::string("application/octet-stream") : r.contentType))
                .c_str());
        break;
    case HttpRequest::Body::Multipart:
        t.mime = curl_mime_init(easy);
        for (const FormField& f : r.fields) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, f.name.c_str());
            // curl_mime_data copies the bytes and takes their length, so values may hold zero
            // bytes.
            curl_mime_data(part, f.value.data(), f.value.size());
        }
        for (const FilePart& file : r.files) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, file.name.c_str());
            curl_mime_filename(part, file.fileName.c_str());
            curl_mime_type(part, file.contentType.empty() ? "application/octet-stream"
                                                          : file.contentType.c_str());
            curl_mime_data(part, reinterpret_cast<const char*>(file.bytes.data()),
                           file.bytes.size());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
        break;
    }
    // Set after the switch because a raw body adds its Content-Type to the list.
    if (t.headerList) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
    }
}

// Marks the request done before Send returns, so callers handle a refusal like any other finished
// call.
void Refuse(HttpState& state, const std::shared_ptr<HttpTransfer>& t, const std::string& why) {
    t->result.outcome = HttpOutcome::Refused;
    t->result.error = why;
    t->done = true;
    LogWarning("Not sending " + MethodOf(t->request) + " " + Http::LoggableUrl(t->request.url) +
               ": " + why);
    state.answered.push_back(t);
}

} // namespace

const char* HttpOutcomeName(HttpOutcome outcome) {
    switch (outcome) {
    case HttpOutcome::Ok:
        return "Ok";
    case HttpOutcome::HttpError:
        return "HttpError";
    case HttpOutcome::TransportError:
        return "TransportError";
    case HttpOutcome::Timeout:
        return "Timeout";
    case HttpOutcome::TooLarge:
        return "TooLarge";
    case HttpOutcome::Refused:
        return "Refused";
    case HttpOutcome::Cancelled:
        return "Cancelled";
    }
    return "?";
}

// --- HttpCall ---

bool HttpCall::done() const {
    return transfer_ && transfer_->done;
}

const HttpResult& HttpCall::result() const {
    // Lets result() return a reference even for a call that has no transfer behind it.
    static const HttpResult kNone{HttpOutcome::Cancelled, 0, {}, "no request"};
    return transfer_ ? transfer_->result : kNone;
}

void HttpCall::Cancel() {
    if (!transfer_ || transfer_->done) {
        return;
    }
    HttpState& state = State();
    if (transfer_->easy) {
        // Without this entry, Poll ignores any completion message for the handle. It has to go
        // before Release clears the key.
        state.running.erase(transfer_->easy);
    }
    state.Release(*transfer_);
    // Callbacks of a cancelled request are dropped, not called. A routine awaiting it still
    // resumes, because Finish sets done.
    transfer_->callbacks.clear();
    Finish(*transfer_, HttpOutcome::Cancelled, "cancelled");
}

void HttpCall::OnDone(std::function<void(const HttpResult&)> callback) const {
    if (!transfer_ || !callback) {
        return;
    }
    // On a finished request the callback runs right here, inside the caller's own call, so the
    // caller must be ready for that.
    if (transfer_->done) {
        callback(transfer_->result);
        return;
    }
    transfer_->callbacks.push_back(std::move(callback));
}

bool HttpCall::await_ready() const noexcept {
    // A call without a transfer counts as ready, so await_suspend can rely on having one.
    return !transfer_ || transfer_->done;
}

void HttpCall::await_suspend(Routine::Handle waiter) const {
    // The condition owns its own reference, so the transfer outlives the HttpCall if that goes
    // away during the wait.
    std::shared_ptr<HttpTransfer> t = transfer_;
    WaitUntil{[t] { return t->done; }}.await_suspend(waiter);
}

HttpResult HttpCall::await_resume() const {
    return result();
}

// --- Http ---

HttpCall Http::Get(std::string url, std::vector<HttpHeader> headers, HttpLimits limits) {
    HttpRequest r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.limits = limits;
    return Send(std::move(r));
}

HttpCall Http::PostForm(std::string url, std::vector<FormField> fields,
                        std::vector<HttpHeader> headers, HttpLimits limits) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = HttpRequest::Body::Form;
    r.fields = std::move(fields);
    r.limits = limits;
    return Send(std::move(r));
}

HttpCall Http::PostMultipart(std::string url, std::vector<FormField> fields,
                             std::vector<FilePart> files, std::vector<HttpHeader> headers,
                             HttpLimits limits) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = HttpRequest::Body::Multipart;
    r.fields = std::move(fields);
    r.files = std::move(files);
    r.limits = limits;
    return Send(std::move(r));
}

HttpCall Http::PostRaw(std::string url, std::string contentType, std::string body,
                       std::vector<HttpHeader> headers, HttpLimits limits) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.body = HttpRequest::Body::Raw;
    r.contentType = std::move(contentType);
    r.rawBody = std::move(body);
    r.limits = limits;
    return Send(std::move(r));
}

HttpCall Http::Send(HttpRequest request) {
    HttpState& state = State();
    auto t = std::make_shared<HttpTransfer>();
    t->request = std::move(request);
    std::string why;
    ParsedUrl url;
    // The address is checked before a handle is made. The second parse fills in url, which
    // Configure needs to recognise a loopback host.
    if (!IsAllowedUrl(t->request.url, &why) || !ParseUrl(t->request.url, url, why)) {
        Refuse(state, t, why);
        return HttpCall(t);
    }
    if (t->request.method != "GET" && t->request.method != "POST") {
        Refuse(state, t, "the method " + t->request.method + " is not supported");
        return HttpCall(t);
    }
    t->easy = curl_easy_init();
    if (!t->easy) {
        Refuse(state, t, "libcurl could not make a request");
        return HttpCall(t);
    }
    Configure(*t, url);
    Log(MethodOf(t->request) + " " + LoggableUrl(t->request.url));
    const CURLMcode added = curl_multi_add_handle(state.multi, t->easy);
    if (added != CURLM_OK) {
        // Frees the handle, headers and form parts at once, since a refused transfer does not
        // enter running, where they would be released later.
        state.Release(*t);
        Refuse(state, t, curl_multi_strerror(added));
        return HttpCall(t);
    }
    state.running.emplace(t->easy, t);
    // Counts requests handed to curl, so refused ones do not add to it, and it does not fall when
    // they end.
    ++state.started;
    return HttpCall(t);
}

bool Http::IsAllowedUrl(std::string_view url, std::string* why) {
    std::string reason;
    ParsedUrl parsed;
    bool allowed = false;
    if (url.empty()) {
        reason = "no address";
    } else if (!ParseUrl(url, parsed, reason)) {
        // reason set
    } else if (parsed.scheme == "https") {
        allowed = true;
    } else if (parsed.scheme == "http") {
        allowed = IsLoopbackHost(parsed.host);
        if (!allowed) {
            reason = "plain http is only for a loopback host; remote hosts need https";
        }
    } else {
        reason = "the scheme " + parsed.scheme + " is not http or https";
    }
    // Written on success too, which leaves the caller's string empty when the address is allowed.
    if (why) {
        *why = reason;
    }
    return allowed;
}

std::string Http::LoggableUrl(std::string_view url) {
    ParsedUrl parsed;
    std::string why;
    if (!ParseUrl(url, parsed, why)) {
        return "(malformed address)";
    }
    // Rebuilt from chosen parts so that user names, passwords, queries and fragments, which may
    // hold keys, stay out of the log.
    std::string text = parsed.scheme + "://" + parsed.host;
    if (!parsed.port.empty()) {
        text += ":" + parsed.port;
    }
    return text + parsed.path;
}

std::string Http::Escape(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // The cast keeps bytes above 127 from being negative, which isalnum does not allow and
        // which would spoil the table index. A space (0x20) gives "%20", and an é in UTF-8 gives
        // "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int Http::requestsStarted() {
    return State().started;
}

int Http::requestsInFlight() {
    // A transfer leaves the map as it is completed. If two finish in one poll, the first one's
    // callback still sees 1 in flight.
    return static_cast<int>(State().running.size());
}

bool Http::waitsForReplies() {
    return State().waitForReplies;
}

void Http::SetWaitForReplies(bool wait) {
    State().waitForReplies = wait;
}

void Http::Poll() {
    HttpState& state = State();
    std::vector<std::shared_ptr<HttpTransfer>> answered;
    answered.swap(state.answered);
    for (auto& t : answered) {
        RunCallbacks(*t);
    }
    if (state.running.empty()) {
        return;
    }
    int active = 0;
    curl_multi_perform(state.multi, &active);
    // Blocks until every transfer curl holds has ended, sleeping up to 100 ms at a time for
    // network activity. Requests started by the callbacks below are left to the next poll.
    while (state.waitForReplies && active > 0) {
        curl_multi_poll(state.multi, nullptr, 0, 100, nullptr);
        curl_multi_perform(state.multi, &active);
    }
    // Every finished transfer is taken first: a callback may start or cancel requests.
    std::vector<std::pair<std::shared_ptr<HttpTransfer>, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(state.multi, &left)) {
        auto it = state.running.find(msg->easy_handle);
        if (msg->msg == CURLMSG_DONE && it != state.running.end()) {
            // The result code is copied because curl's message does not survive removal of its
            // handle, which Complete does. The shared pointer keeps the transfer alive if an
            // earlier callback cancels it.
            finished.emplace_back(it->second, msg->data.result);
        }
    }
    for (auto& [transfer, code] : finished) {
        Complete(state, transfer, code);
    }
}

} // namespace engine
