/*
 * Runs the Http client against a small server in the same process, one Context frame at a time.
 * SetUp gives that server a route per behaviour under test: echoing, parsing, failing, stalling
 * and hanging up. Unless a test turns waiting off, one Step settles the requests that are open, so
 * most tests start their calls, step once and read the results. Tests that call
 * SetWaitForReplies(false) use StepUntilDone or a fixed number of frames instead, and control the
 * stalled route through local.Release().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/net/net.h"
#include "tests/support/local_server.h"

namespace engine::http_test {

using tessera::testing::ClosedPort;
using tessera::testing::LocalServer;

// Coroutine side of the client: a behaviour that awaits a request and keeps the reply where a test
// can read it.
class Fetcher : public Behaviour {
    TESSERA_TYPE(Fetcher, Behaviour)
public:
    std::string url;
    bool finished = false;
    HttpResult reply;

    // Suspends at the co_await and is resumed by a later frame. The flag is set after the
    // assignment, so finished being true means that reply is filled in.
    Routine Fetch() {
        reply = co_await Http::Get(url);
        finished = true;
    }
};

TESSERA_REFLECT(Fetcher) {}

// Runs frames until the call is answered, at most a few seconds of real time.
void StepUntilDone(Context& context, const HttpCall& call) {
    // A steady clock, so a change of the system time can't stretch or cut the wait. Reaching the
    // deadline is not reported here: the caller's own expectations on the call have to catch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!call.done() && std::chrono::steady_clock::now() < deadline) {
        context.Step(1.0 / 60);
    }
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        httplib::Server& s = local.server();
        // A request without the header or the parameter still gets an answer, with an empty value
        // in that place, such as "token= q=routine".
        s.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("token=" + req.get_header_value("X-Token") +
                                " q=" + req.get_param_value("q"),
                            "text/plain");
        });
        // httplib decodes a urlencoded body into the same parameters as the query, so the answer
        // shows the fields after unescaping.
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("action") + "|" + req.get_param_value("file"),
                            "text/plain");
        });
        // In a multipart body httplib keeps plain fields beside the files, which is why "action"
        // is read with get_file_value too. Only the size of the content is sent back, not its
        // bytes.
        s.Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
            const httplib::MultipartFormData file = req.get_file_value("file");
            res.set_content(req.get_file_value("action").content + "|" + file.filename + "|" +
                                file.content_type + "|" + std::to_string(file.content.size()),
                            "text/plain");
        });
        s.Post("/raw", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        // Blocks a server thread until the test releases it, so a test decides when this reply may
        // exist rather than relying on a sleep.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            local.HoldUntilReleased();
            res.set_content("late", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            // Promises 100 bytes, sends 10 and hangs up.
            res.set_content_provider(100, "text/plain",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The provider is called again at offset 10 for the
                                         // remaining 90 bytes; returning false there ends the
                                         // connection with the promised length unmet.
                                         if (offset == 0) {
                                             sink.write("0123456789", 10);
                                             return true;
                                         }
                                         return false;
                                     });
        });
        local.Start();
    }

    LocalServer local; // outlives the context, whose client holds connections to it
    Context context;
};

TEST_F(HttpTest, EveryKindOfRequestReachesTheServerWithWhatItCarries) {
    FilePart png{"file", "Screenshot_1.png", "image/png", std::vector<std::uint8_t>(300, 7)};
    struct Case {
        const char* what;
        HttpCall call;
        const char* expected;
    };
    // The calls start while the table is being filled, so all four are open together when the
    // single step below runs.
    std::vector<Case> cases;
    cases.push_back({"GET with a header", Http::Get(local.Url("/echo?q=1"), {{"X-Token", "abc"}}),
                     "token=abc q=1"});
    // The value holds a space, "&" and "=" on purpose. Sent unescaped, "a b&c=<br>" would be split
    // into action "a b" and a second field c, and the answer would begin "a b|".
    cases.push_back({"form post, escaped",
                     Http::PostForm(local.Url("/form?var=0.5"),
                                    {{"action", "a b&c=<br>"}, {"file", "PlayerAIData_3.html"}}),
                     "a b&c=<br>|PlayerAIData_3.html"});
    cases.push_back({"multipart with a file part",
                     Http::PostMultipart(local.Url("/upload"), {{"action", "Upload Image"}}, {png}),
                     "Upload Image|Screenshot_1.png|image/png|300"});
    cases.push_back(
        {"raw body",
         Http::PostRaw(local.Url("/raw"), "application/json;charset=utf-8", R"({"gameid":"5"})"),
         R"(application/json;charset=utf-8|{"gameid":"5"})"});
    context.Step(1.0 / 60); // headless: the frame start settles every open request
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asserted before result() is read, so a call still open stops the test here instead of
        // being judged by an unfinished result.
        ASSERT_TRUE(c.call.done());
        EXPECT_TRUE(c.call.result().ok()) << c.call.result().error;
        EXPECT_EQ(c.call.result().status, 200);
        EXPECT_EQ(c.call.result().body, c.expected);
    }
    // One request per case: a hidden retry or a doubled send would raise the count.
    EXPECT_EQ(Http::requestsStarted(), 4);
}

// Each case puts the word "hidden" in both the query and the Authorization header, so a single
// search of the log covers both leaks. The status is kept once the server has sent one, even if
// the body is then given up: 200 for the oversized and broken replies, but 0 for the timeout and
// the refused connection.
TEST_F(HttpTest, FailuresSayWhatWentWrongAndLogNeitherQueryNorHeaders) {
    struct Case {
        const char* what;
        std::string url;
        HttpLimits limits;
        HttpOutcome outcome;
        int status;
        std::string body;
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
    // The limits are picked to trip one thing at a time: 0.2 runs out while /slow is held, and the
    // 5000 bytes of /big exceed a limit of 1000.
    const std::vector<Case> cases = {
        {"non-2xx keeps status and body",
         local.Url("/missing?key=hidden"),
         {},
         HttpOutcome::HttpError,
         404,
         "no such file"},
        {"timeout", local.Url("/slow?key=hidden"), {0.2f, 1024}, HttpOutcome::Timeout, 0, ""},
        {"oversized reply",
         local.Url("/big?key=hidden"),
         {5, 1000},
         HttpOutcome::TooLarge,
         200,
         ""},
        {"broken body", local.Url("/broken?key=hidden"), {}, HttpOutcome::TransportError, 200, ""},
        {"connection refused", refused + "?key=hidden", {}, HttpOutcome::TransportError, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the count of exactly one warning can't include those of
        // earlier cases.
        LogCapture log;
        HttpCall call = Http::Get(c.url, {{"Authorization", "APPCODE hidden"}}, c.limits);
        context.Step(1.0 / 60);
        ASSERT_TRUE(call.done());
        EXPECT_FALSE(call.result().ok());
        EXPECT_EQ(call.result().outcome, c.outcome) << HttpOutcomeName(call.result().outcome);
        EXPECT_EQ(call.result().status, c.status);
        EXPECT_EQ(call.result().body, c.body);
        EXPECT_FALSE(call.result().error.empty());
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_FALSE(log.Contains("hidden"));
    }
}

TEST_F(HttpTest, AddressesOffTheSecurePathAreNeverSent) {
    // The last address begins with a loopback address but names another host, so a check that
    // compares only the start of the text would let it through.
    for (const char* url :
         {"http://example.com/settings.json", "ftp://127.0.0.1/x", "file:///etc/passwd", "",
          "no address at all", "http://127.0.0.1.example.com/x"}) {
        SCOPED_TRACE(url);
        LogCapture log;
        HttpCall call = Http::Get(url);
        ASSERT_TRUE(call.done()); // answered at once: nothing to wait for
        EXPECT_EQ(call.result().outcome, HttpOutcome::Refused);
        EXPECT_TRUE(log.Contains("Not sending"));
    }
    // Refused calls are done without being counted as started.
    EXPECT_EQ(Http::requestsStarted(), 0);
    // Only the check is asked here; nothing is sent. Plain http passes for loopback hosts in their
    // various spellings, with or without a port, while other hosts need https.
    for (const char* url : {"https://example.com/x", "http://localhost:1/x", "http://127.0.0.2/",
                            "http://[::1]:8080/x"}) {
        EXPECT_TRUE(Http::IsAllowedUrl(url)) << url;
    }
}

TEST_F(HttpTest, ARoutineWaitsForItsReplyAndACallbackRunsOnTheMainThread) {
    Fetcher* fetcher = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    fetcher->url = local.Url("/echo?q=routine");
    fetcher->StartRoutine(fetcher->Fetch());
    // StartRoutine returns with the routine parked at its co_await, since no frame has run to
    // settle the request.
    EXPECT_FALSE(fetcher->finished);
    const std::thread::id main = std::this_thread::get_id();
    std::string seen;
    // The returned call is dropped at once, yet the callback must still run. It captures locals by
    // reference, so the frames have to be stepped before this scope ends.
    Http::Get(local.Url("/echo?q=callback")).OnDone([&](const HttpResult& r) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        seen = r.body;
    });
    context.StepFrames(2, 1.0 / 60);
    EXPECT_TRUE(fetcher->finished);
    EXPECT_EQ(fetcher->reply.body, "token= q=routine");
    EXPECT_EQ(seen, "token= q=callback");
}

TEST_F(HttpTest, OnTheDesktopRequestsOverlapAndAFrameNeverWaits) {
    Http::SetWaitForReplies(false);
    // The held request goes first, so the quick one can finish only if requests don't queue behind
    // each other.
    HttpCall slow = Http::Get(local.Url("/slow"));
    HttpCall quick = Http::Get(local.Url("/echo?q=2"));
    StepUntilDone(context, quick);
    EXPECT_TRUE(quick.result().ok());
    EXPECT_FALSE(slow.done());
    EXPECT_EQ(Http::requestsInFlight(), 1);
    // Without the release, the loop below would step until its deadline and the body would not be
    // "late".
    local.Release();
    StepUntilDone(context, slow);
    EXPECT_EQ(slow.result().body, "late");
}

TEST_F(HttpTest, ACancelledRequestEndsAtOnceAndRunsNoCallback) {
    // With waiting on, the step below would try to settle the held request before the test could
    // cancel it.
    Http::SetWaitForReplies(false);
    HttpCall call = Http::Get(local.Url("/slow"));
    bool called = false;
    call.OnDone([&](const HttpResult&) { called = true; });
    context.Step(1.0 / 60);
    call.Cancel();
    // Released only after the cancel, so the reply can't win the race. The extra frames then give
    // a late answer the chance to run the callback wrongly.
    local.Release();
    context.StepFrames(3, 1.0 / 60);
    EXPECT_EQ(call.result().outcome, HttpOutcome::Cancelled);
    EXPECT_FALSE(called);
    EXPECT_EQ(Http::requestsInFlight(), 0);
}

} // namespace engine::http_test
