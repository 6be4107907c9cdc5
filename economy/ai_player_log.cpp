// The test bot's run log: a local HTML file in the data folder, mirrored on the log server
// through its scripts (create, append, delete, upload an image), the screenshots, the map
// picture of death and refill places, the send clock and the end of the run.
//
// Uploads run only in a developer build (AIPlayer::Switch::developerBuild) whose services.json
// names a log server; otherwise the log and pictures stay local.

#include <algorithm>
#include <cstdint>

#include "economy/ai_player.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/json.h"
#include "engine/data/image_io.h"
#include "engine/data/services.h"
#include "engine/input/input.h"
#include "engine/math/random.h"
#include "engine/net/http.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/services/service_settings.h"
#include "engine/window/application.h"

namespace game {

namespace {

// The trailing slash matters: LocalLogFile and Capture append a bare file name to this text
// without adding a separator.
constexpr const char* kLocalFolder = "PlayerAI/";
constexpr float kEndOfRunWait = 8; // seconds between the last screenshot and the quit

// Both halves are needed. The developer flag is tested first, so in another build the settings are
// not asked for a server at all. AIPlayer's uploads and SendLog::Post share this one test.
bool LogServerUsable() {
    return AIPlayer::switchSettings().developerBuild &&
           !engine::ServiceSettings::Server("log").empty();
}

// The query value that keeps caches from answering.
std::string CacheBuster() {
    return engine::StringFormat("{0}", engine::Random::value());
}

// A name fit for a file: letters, digits, ".", "-" and "_" stay, anything else is "_".
std::string FileSafe(std::string name) {
    for (char& c : name) {
        // The test works on single bytes and keeps ASCII alone, so a two-byte UTF-8 letter such as
        // "é" turns into two underscores. Slashes go as well, which is why a folder has to be
        // added after this call and not before it.
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!keep) {
            c = '_';
        }
    }
    // Single dots survive, so a version like "1.2.3" and the extension stay readable. Once two
    // dots stand together every dot in the name is replaced, the extension's too: "run..1.html"
    // becomes "run__1_html".
    if (name.find("..") != std::string::npos || name.empty()) {
        std::replace(name.begin(), name.end(), '.', '_');
    }
    return name;
}

// Both texts are prefixes, with the reply body or the error put straight behind them, so callers
// end them with a colon and a space.
void LogOutcome(const engine::HttpResult& reply, const std::string& failure,
                const std::string& success) {
    if (reply.ok()) {
        // The reply is the server script's text; kept short in the log.
        engine::Log(success + engine::Abbreviate(reply.body, 200));
    } else {
        engine::LogWarning(failure + reply.error);
    }
}

} // namespace

// Holds no date or run counter, so two runs of the same build get the same log and picture names.
// The last part is "0" until ReadLoadBVC::LoadBVC has run.
std::string AIPlayer::RunIdentity() {
    return engine::ServiceSettings::applicationId() + "_" + engine::Application::version() + "_" +
           ReadLoadBVC::BVC();
}

bool AIPlayer::UploadsOn() const {
    return LogServerUsable();
}

// Joins without a separator: the path brings its own leading slash, as the default URL fields do.
std::string AIPlayer::ServerUrl(const std::string& path) const {
    return engine::ServiceSettings::Server("log") + path;
}

// Must be applied exactly once to a text. A second pass would turn "&lt;" into "&amp;lt;" and show
// the entity itself on the page. RecordAILog and SendPlayerAILog escape before they start
// PostData, which therefore does not.
std::string AIPlayer::EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            // The cast is needed where char is signed: the bytes of a UTF-8 letter would be
            // negative there, count as below 0x20 and be blanked. Tabs pass unchanged, while a
            // carriage return becomes a space, so "\r\n" gives " <br>".
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                out += ' ';
            } else {
                out += c;
            }
        }
    }
    return out;
}

// The body is left empty, and its closing tag is the mark at which AppendLocal inserts entries.
// Changing how that tag is written here means changing the search there.
void AIPlayer::initializeHTMLFormat() {
    initialData = "<!DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.01 Transitional//EN' "
                  "'http://www.w3.org/TR/html4/loose.dtd'>"
                  "<html>"
                  "<head>"
                  "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>"
                  "<title>Player AI Log</title>"
                  "</head>"
                  "<body>"
                  "</body>"
                  "</html>";
}

// Only the file name is cleaned; cleaning the joined path would turn the folder's slash into "_".
// The server is sent LogName as it stands.
std::string AIPlayer::LocalLogFile() const {
    return kLocalFolder + FileSafe(LogName);
}

// LogName has to be set before the routine starts, because InitData uses it for both the local
// file and the form's "file" field. The picture name is built the same way as the upload name in
// TakeScreenshot, so the two must change together.
void AIPlayer::InitPlayerAILog(const std::string& skeleton) {
    const std::string identity = RunIdentity();
    LogName = engine::StringFormat("PlayerAIData_{0}.html", identity);
    screenShot = mapDirectoryURL + engine::StringFormat("Screenshot_{0}.png", identity);
    StartRoutine(InitData(skeleton));
}

// Entries either wait in tempLog or leave in one post. An immediate entry takes the waiting ones
// along in front of it, which keeps the log in order. The send clock merely raises isSendTime, so
// gathered text leaves with the next recorded entry, not at the tick itself. Text recorded while
// the bot is inactive is dropped.
void AIPlayer::RecordAILog(const std::string& text, bool immediate) {
    if (!isActive) {
        return;
    }
    const std::string entry = EscapeHtml(text);
    if (immediate || isSendTime) {
        isSendTime = false;
        std::string gathered = tempLog + entry;
        tempLog.clear();
        StartRoutine(PostData(std::move(gathered)));
    } else {
        tempLog += entry; // one "<br>" ends the post that takes it
    }
}

// The line end is passed as "\n" because EscapeHtml turns that into "<br>"; a literal "<br>" added
// here would be escaped and appear as text.
void AIPlayer::Event(const std::string& text, bool immediate) {
    // A gathered entry ends its own line; a post of its own gets its "<br>" from PostData.
    RecordAILog(immediate ? text : text + "\n", immediate);
}

// Goes round tempLog and the isActive test, so this text can land in the log ahead of entries
// recorded earlier that are still waiting.
void AIPlayer::SendPlayerAILog(const std::string& text) {
    StartRoutine(PostData(EscapeHtml(text)));
}

void AIPlayer::DeletePlayerAILog() {
    StartRoutine(DeletePlayerAIData());
}

// Inserts before the last closing body tag, so "<body>a<br></body>" plus "b<br>" gives
// "<body>a<br>b<br></body>". Escaped entries cannot contain that tag and so cannot move the
// insertion point. A skeleton without the tag simply grows at its end. The full text is written
// each time, which leaves a complete page on disk after each entry.
void AIPlayer::AppendLocal(const std::string& entry) {
    const std::size_t end = localLog_.rfind("</body>");
    if (end == std::string::npos) {
        localLog_ += entry;
    } else {
        localLog_.insert(end, entry);
    }
    engine::DataFiles().WriteText(LocalLogFile(), localLog_);
}

// Starts the local log afresh with the given skeleton and sets logStarted_, without which PostData
// keeps no local copy. The local write comes before the request, so it does not depend on the
// server's answer. The text is taken by value because the routine may outlive the caller's string
// while it waits.
engine::Routine AIPlayer::InitData(std::string action) {
    localLog_ = action;
    logStarted_ = true;
    engine::DataFiles().WriteText(LocalLogFile(), localLog_);
    if (!UploadsOn()) {
        co_return;
    }
    URL = engine::StringFormat("{0}?var={1}", ServerUrl(initDataURL), CacheBuster());
    engine::Log("Sending HTML structure", name());
    std::vector<engine::FormField> fields{{"action", action}, {"file", LogName}};
    const engine::HttpResult reply = co_await engine::Http::PostForm(URL, std::move(fields));
    engine::Log("receiving feedback from HTML structure", name());
    LogOutcome(reply, "There was an error saving the HTML structure: ", "HTML structure: ");
}

// Expects HTML that is already escaped. The break is added here, after escaping, so it stays a
// real tag and closes the whole post, however many gathered entries that holds.
engine::Routine AIPlayer::PostData(std::string action) {
    action += "<br>";
    if (logStarted_) {
        AppendLocal(action);
    }
    if (!UploadsOn()) {
        co_return;
    }
    URL = engine::StringFormat("{0}?var={1}", ServerUrl(postDataURL), CacheBuster());
    engine::Log(engine::StringFormat("SendingData to playerAI Log: {0}", LogName), name());
    std::vector<engine::FormField> fields{{"action", action}, {"file", LogName}};
    const engine::HttpResult reply = co_await engine::Http::PostForm(URL, std::move(fields));
    LogOutcome(reply, "There was an error saving data: ", "PlayerAI data added: ");
}

// The local log is reset to an empty skeleton, not removed, so later entries still find their
// insertion point. Text waiting in tempLog is not touched and goes into the new log with the next
// post.
engine::Routine AIPlayer::DeletePlayerAIData() {
    if (logStarted_) {
        initializeHTMLFormat();
        localLog_ = initialData;
        engine::DataFiles().WriteText(LocalLogFile(), localLog_);
    }
    if (!UploadsOn()) {
        co_return;
    }
    engine::Log("Deleting Previous Data", name());
    std::vector<engine::FormField> fields{{"file", LogName}};
    const engine::HttpResult reply =
        co_await engine::Http::PostForm(ServerUrl(deleteDataURL), std::move(fields));
    engine::Log("receiving feedback", name());
    LogOutcome(reply, "There was an error deleting data: ", "deleting data: ");
}

// --- the clocks and the end of the run ---

void AIPlayer::RunClock() {
    // forceEnd stays true until EndRun clears it, so the run time stops there and the end is
    // triggered once. The keys and the send clock below are outside this test and keep working
    // during the final wait.
    if (forceEnd) {
        timeInSeconds += engine::Time::deltaTime();
        KeepRunTime();
        if (timeInSeconds > maxRunSeconds) {
            EndRun();
        }
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::L)) {
        StartRoutine(PostData("This is a text"));
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::U)) {
        engine::Log("<color=blue>uplading test image</color>", name());
        StartRoutine(TakeScreenshot());
    }
    AIsendT();
}

void AIPlayer::AIsendT() {
    sendTimer += engine::Time::deltaTime();
    if (sendTimer >= sendTime) {
        sendTimer = 0;
        isSendTime = true;
    }
}

void AIPlayer::EndRun() {
    // Cleared first, since RunClock would otherwise enter here again on each frame of the wait
    // before the quit.
    forceEnd = false;
    Fire(false);
    screenShot = mapDirectoryURL + engine::StringFormat("Screenshot_{0}.png", RunIdentity());
    // Sent as immediate so that it also carries off what is still in tempLog; a waiting entry
    // could miss its post before the application quits.
    Event(engine::StringFormat("Run ended after {0:F0} s: {1} enemies down, {2} pickups, "
                               "{3} deaths, {4} ammunition refills",
                               timeInSeconds, enemiesDown, pickupsCollected, dieCounter,
                               ammoCounter),
          true);
    // Picture and quit run as separate routines, so a slow upload does not hold up the end of the
    // run. An upload that takes longer than the wait is cut off, but Capture has written the local
    // file before it starts uploading.
    StartRoutine(TakeScreenshot());
    StartRoutine(WaitToEndPlayerAI());
}

engine::Routine AIPlayer::WaitToEndPlayerAI() {
    engine::Log("Waiting to send last log to server (including screenshoot)", name());
    // Real time: a popup that stops the game clock must not keep the run from ending.
    co_await engine::WaitForSecondsRealtime{kEndOfRunWait};
    engine::Application::Quit();
}

// --- screenshots and the map ---

void AIPlayer::ScreenShot() {
    StartRoutine(TakeScreenshot());
}

void AIPlayer::MapScreenShot() {
    StartRoutine(MapTakeScreenshot());
}

// No coroutine itself: it hands on the routine Capture returns. The local name is the same for
// each shot, while the uploaded one carries the build's identity. The placeholders in the content
// line are filled by Capture with "PNG" and the byte count.
engine::Routine AIPlayer::TakeScreenshot() {
    return Capture("Main Camera", "Screenshot content: {0}, {1}", "Screenshot.png",
                   engine::StringFormat("Screenshot_{0}.png", RunIdentity()));
}

engine::Routine AIPlayer::MapTakeScreenshot() {
    // The identity is part of the local name here, so it is cleaned first, and the same cleaned
    // name serves for the upload.
    const std::string name = FileSafe(engine::StringFormat("MapScreenshot_{0}.png", RunIdentity()));
    return Capture("mapCamera", "Map Screenshot content: {0}, {1}", name, name);
}

// Shared by the screen and map pictures: find the camera by name, draw it at screen size, encode,
// store locally, then upload. The strings are taken by value because they are still needed after
// the wait for the server, when the caller's temporaries are gone.
engine::Routine AIPlayer::Capture(std::string cameraName, std::string contentLine,
                                  std::string localName, std::string uploadName) {
    engine::GameObject* holder = engine::GameObject::Find(cameraName);
    engine::Camera* camera = holder ? holder->GetComponent<engine::Camera>() : nullptr;
    if (!camera) {
        engine::LogError("There is no camera \"" + cameraName + "\" to take the screenshot with",
                         name());
        co_return;
    }
    const engine::Image image = engine::ScreenCapture::CaptureCamera(
        *camera, engine::Graphics::screenWidth(), engine::Graphics::screenHeight());
    if (image.width <= 0 || image.height <= 0) {
        engine::LogError("The screenshot could not be drawn", name());
        co_return;
    }
    const std::vector<std::uint8_t> png = engine::EncodePng(image);
    // The picture's bytes are no log text: their length says enough.
    engine::Log(engine::StringFormat(contentLine, "PNG", png.size()), name());
    folderPath = kLocalFolder;
    // Kept here first: the level may be gone before the server answers.
    engine::DataFiles().WriteBytes(folderPath + localName, png);
    if (UploadsOn()) {
        const std::string address = ServerUrl(screenShotURL);
        engine::Log("Calling side server script: " + engine::Http::LoggableUrl(address), name());
        std::vector<engine::FormField> fields{{"action", "Upload Image"}};
        std::vector<engine::FilePart> files{{"file", uploadName, "image/png", png}};
        const engine::HttpResult reply =
            co_await engine::Http::PostMultipart(address, std::move(fields), std::move(files));
        if (reply.ok()) {
            engine::Log("Uploading screenshot: Done!! " + engine::Abbreviate(reply.body, 200),
                        name());
        } else {
            engine::LogWarning("Uploading screenshot: " + reply.error, name());
        }
    }
    // Reached after a finished upload, after a failed one and when uploads are off, so the entry
    // says that the picture was taken, not that it arrived. With uploads on it is logged after the
    // server's reply.
    Event("Screenshot " + uploadName, true);
}

// Builds the dots first, then a camera centred on them, and takes the picture last. The heights of
// the places are ignored: dots are laid flat at one level, 100 above the bot, with the camera at
// 105 looking down on them.
void AIPlayer::createMap(const std::vector<engine::Vector3>& ammoPositions,
                         const std::vector<engine::Vector3>& deathPositions) {
    engine::GameObject* points = engine::GameObject::Create("mapPoints");
    const float height = transform()->position().y;
    engine::Vector3 sum;
    int count = 0;
    auto place = [&](const std::vector<engine::Vector3>& positions, const engine::Color& color) {
        for (const engine::Vector3& at : positions) {
            engine::GameObject* dot = engine::GameObject::Create("mapPoint");
            auto* sprite = dot->AddComponent<engine::SpriteRenderer>();
            sprite->SetSprite(circle.get());
            sprite->color = color;
            dot->transform()->SetParent(points->transform(), false);
            dot->transform()->SetPosition(engine::Vector3(at.x, height + 100, at.z));
            dot->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
            dot->transform()->SetLocalScale(engine::Vector3(10, 10, 10));
            // Sum and count run over both lists, so each place weighs the same: three refills at x
            // = 0 and one death at x = 40 put the centre at x = 10, not 20.
            sum += at;
            ++count;
        }
    };
    place(ammoPositions, engine::Color(0, 0, 1, 1));
    place(deathPositions, engine::Color(1, 0, 0, 1));

    // MapTakeScreenshot finds the camera by this name, so the two strings must match.
    engine::GameObject* view = engine::GameObject::Create("mapCamera");
    auto* camera = view->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(105);
    // No places at all: the map is centred on the bot.
    const engine::Vector3 centre =
        count > 0 ? sum / static_cast<float>(count) : transform()->position();
    view->transform()->SetPosition(engine::Vector3(centre.x, height + 105, centre.z));
    view->transform()->SetRotation(engine::Quaternion::Euler(90, 0, 0));
    // Comes last, because the capture needs the camera and dots already in place.
    MapScreenShot();
}

// --- SendLog ---

TESSERA_REFLECT(SendLog) {
    t.Field("postDataURL", &SendLog::postDataURL);
    t.Field("log", &SendLog::log);
    t.Field("URL", &SendLog::URL);
    t.Operation("SendPlayerAILog", &SendLog::SendPlayerAILog);
}

void SendLog::Start() {
    SendPlayerAILog();
}

void SendLog::SendPlayerAILog() {
    // The routine gets its own copy of the text, so changing the field afterwards does not alter a
    // post under way.
    StartRoutine(Post(log));
}

// Independent of the bot's log: the text goes out unescaped, without a "file" field, and no local
// copy is kept, so without a usable log server it is dropped.
engine::Routine SendLog::Post(std::string text) {
    if (!LogServerUsable()) {
        co_return;
    }
    URL = engine::StringFormat("{0}?var={1}", engine::ServiceSettings::Server("log") + postDataURL,
                               CacheBuster());
    engine::Log("URL: " + engine::Http::LoggableUrl(URL), name());
    engine::Log("SendingData", name());
    std::vector<engine::FormField> fields{{"action", text}};
    const engine::HttpResult reply = co_await engine::Http::PostForm(URL, std::move(fields));
    engine::Log("receiving feedback", name());
    if (reply.ok()) {
        engine::Log(engine::Abbreviate(reply.body, 200), name());
    } else {
        engine::LogWarning("There was an error saving data: " + reply.error, name());
    }
}

} // namespace game
