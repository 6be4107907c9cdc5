/*
 * Decides whether and for how long a player may play, by checking a real name and identity number
 * online and then polling the day's play time for minors; it also holds several small publisher
 * components. AntiaddictionComponent owns the saved state and the network routines, while
 * VerifiedPanel collects input, shows results and calls back to load the game. A stored adult goes
 * straight to build scene 1, a stored minor goes on after closing the tips, and anyone else must
 * pass the form. The treasure box, eye and button components follow the settings' refresh signal
 * and call the ad layer.
 */
#include "economy/antiaddiction.h"

#include <chrono>
#include <ctime>

#include "economy/ad_component.h"
#include "economy/ad_utils.h"
#include "economy/auto_ad_settings.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/json.h"
#include "engine/data/services.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"
#include "engine/services/service_settings.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/window/application.h"

namespace game {

namespace {

constexpr const char* kCanvasName = "CanvasVerified";
constexpr const char* kCanvasTemplate = "ui/CanvasVerified";
constexpr const char* kIdCheckPath = "/lianzhuo/idcard";
constexpr const char* kRegisterPath = "/polymerization-tools/antiindulge/set-auth-status";
constexpr const char* kOnlineTimePath = "/polymerization-tools/antiindulge/game-duration-today";

// --- reading the services' JSON: a missing member, or one of another kind, reads as empty ---

std::string TextAt(const engine::Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return {};
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Accepts the number as an integer, a fraction or text, since a service may send any of these: 90,
// 90.7 and "90" all give 90. Text that does not parse, null and other kinds give 0.
std::int64_t NumberAt(const engine::Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return 0;
    }
    // Integers are read before the general number case, because going through double would lose
    // digits in very large values.
    if (it->is_number_integer()) {
        return it->get<std::int64_t>();
    }
    if (it->is_number()) {
        return static_cast<std::int64_t>(it->get<double>());
    }
    if (it->is_string()) {
        return engine::ParseInt(it->get<std::string>()).value_or(0);
    }
    return 0;
}

// Returns a reference into the given document, or to a shared empty object when the member is
// missing or of another kind. The caller must keep the document alive while using it; reads from
// the empty object then give their defaults.
const engine::Json& ObjectAt(const engine::Json& json, const char* key) {
    static const engine::Json kEmpty = engine::Json::object();
    const auto it = json.find(key);
    return it != json.end() && it->is_object() ? *it : kEmpty;
}

std::optional<engine::Json> ReadObject(std::string_view text) {
    std::string error;
    std::optional<engine::Json> json = engine::ParseJson(text, error);
    // Valid JSON that is an array or a bare value is refused too, so the parsers that follow can
    // look up members directly. The parser's error text is dropped.
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    return json;
}

// Whole seconds since the Unix epoch, the form that DaysSinceBirth expects.
std::int64_t WallClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::chrono::year_month_day> DateOf(int year, int month, int day) {
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // ok() knows month lengths and leap years, so 30 February is refused; years before 1900 are
    // refused as well.
    if (year < 1900 || !date.ok()) {
        return std::nullopt;
    }
    return date;
}

// yyyymmdd from the first eight digits of the text, other characters skipped.
std::optional<std::chrono::year_month_day> ReadDate(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c != '-' && c != '/' && c != ' ') {
            return std::nullopt;
        }
    }
    // Exactly eight digits must remain after the separators are dropped. "1990-01-05" gives
    // 19900105, while "1990-1-5" leaves six digits and gives no date. Only digits reach stoi, so
    // it cannot throw.
    if (digits.size() != 8) {
        return std::nullopt;
    }
    return DateOf(std::stoi(digits.substr(0, 4)), std::stoi(digits.substr(4, 2)),
                  std::stoi(digits.substr(6, 2)));
}

// Labels and panels are optional in the scene: this helper and SetShown do nothing when the
// reference is empty, so a layout may leave one out.
void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& value) {
    if (label) {
        label->SetText(value);
    }
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

// Leaves through the ad component when that component forbids a plain engine quit. Without a
// publisher root or an ad component the engine quits directly, so the player can leave in every
// case.
void QuitApplication() {
    PublisherRoot* root = PublisherRoot::Instance();
    AdComponent* ad = root ? root->Ad() : nullptr;
    if (ad && ad->AllowEngineQuit()) {
        engine::Application::Quit();
    } else if (ad) {
        ad->Quit();
    } else {
        engine::Application::Quit();
    }
}

// Subscribes to the command channel's refresh, when there is one; returns the id or 0.
int ListenForCommands(std::function<void()> listener) {
    return AutoAdSettings::AddRefreshListener(std::move(listener));
}

// An index outside the child range matches no child and hides them all.
void ShowOnlyChild(engine::Transform& parent, int index) {
    for (int i = 0; i < parent.childCount(); ++i) {
        parent.GetChild(i)->gameObject()->SetActive(i == index);
    }
}

int CurrentOrientation() {
    const AutoAdSettings* settings = AutoAdSettings::Instance();
    // Without settings the first child's layout is used.
    return settings ? settings->orientation : 0;
}

} // namespace

// --- records ---

std::optional<ALiRes> ALiRes::Parse(std::string_view text) {
    const std::optional<engine::Json> json = ReadObject(text);
    if (!json || !json->contains("resp")) {
        return std::nullopt;
    }
    ALiRes res;
    const engine::Json& data = ObjectAt(*json, "data");
    res.data = {TextAt(data, "sex"), TextAt(data, "address"), TextAt(data, "birthday")};
    const engine::Json& resp = ObjectAt(*json, "resp");
    res.resp = {TextAt(resp, "code"), TextAt(resp, "desc")};
    return res;
}

std::string PlayerInfo::ToJson() const {
    // ordered_json keeps the members in the order they are assigned; the default nlohmann object
    // would sort them by key.
    nlohmann::ordered_json j;
    j["gameid"] = gameid;
    j["cardid"] = cardid;
    j["realname"] = realname;
    // Writes compact JSON and replaces invalid UTF-8 with the replacement character. The default
    // handler would throw on a name with broken bytes.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<UserOnlineResult> UserOnlineResult::Parse(std::string_view text) {
    const std::optional<engine::Json> json = ReadObject(text);
    // can_play must be present: left out, it would read as 0, and AskOnlineTime takes everything
    // but 1 as a ban. An incomplete answer is therefore treated as unreadable instead of locking
    // the player out.
    if (!json || !json->contains("can_play")) {
        return std::nullopt;
    }
    UserOnlineResult r;
    r.result = TextAt(*json, "result");
    r.message = TextAt(*json, "message");
    r.is_holiday = static_cast<int>(NumberAt(*json, "is_holiday"));
    r.can_play = static_cast<int>(NumberAt(*json, "can_play"));
    const engine::Json& content = ObjectAt(*json, "content");
    r.content.game_id = TextAt(content, "game_id");
    r.content.card_id = TextAt(content, "card_id");
    r.content.real_name = TextAt(content, "real_name");
    r.content.auth_status = TextAt(content, "auth_status");
    r.content.last_online_timestamp = NumberAt(content, "last_online_timestamp");
    r.content.duration_today = NumberAt(content, "duration_today");
    return r;
}

// Checks form only: 18 characters, 17 digits, a matching check character and a real date in the
// eight characters from index 6. Whether the number belongs to the name is for the online service
// to say.
bool IsIdentityNumber(std::string_view number) {
    if (number.size() != 18) {
        return false;
    }
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char kCheck[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const char c = number[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') {
            return false;
        }
        // Each digit counts with the weight of its position, so a single wrong digit or most swaps
        // change the remainder compared below.
        sum += (c - '0') * kWeights[i];
    }
    // The remainder picks the expected last character: a sum of 24 leaves 2 when divided by 11,
    // and kCheck[2] is 'X'. A typed lower-case x is accepted as the same character.
    const char last = number[17] == 'x' ? 'X' : number[17];
    return last == kCheck[sum % 11] && ReadDate(number.substr(6, 8)).has_value();
}

// Counts calendar days between the birthday and the local date at the given time, so the hour does
// not matter and leap days are included. From 20000228 to 20000301 it gives 2. A birthday in the
// future gives a negative count, which falls on the underage side in Check.
std::optional<int> DaysSinceBirth(std::string_view birthday, std::int64_t now) {
    const std::optional<std::chrono::year_month_day> born = ReadDate(birthday);
    if (!born) {
        return std::nullopt;
    }
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0, hence the two corrections.
    const std::optional<std::chrono::year_month_day> today =
        DateOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    if (!today) {
        return std::nullopt;
    }
    return static_cast<int>((std::chrono::sys_days(*today) - std::chrono::sys_days(*born)).count());
}

// --- AntiaddictionComponent ---

TESSERA_REFLECT(AntiaddictionComponent) {
    t.Field("m_Enable", &AntiaddictionComponent::m_Enable);
    t.Field("m_TestMode", &AntiaddictionComponent::m_TestMode);
    t.Field("m_ClearDataRuntime", &AntiaddictionComponent::m_ClearDataRuntime);
    t.Field("m_TestUserName", &AntiaddictionComponent::m_TestUserName);
    t.Field("m_TestIdentityNum", &AntiaddictionComponent::m_TestIdentityNum);
    t.Field("verifiededNum", &AntiaddictionComponent::verifiededNum);
    t.Field("isFirstGet", &AntiaddictionComponent::isFirstGet);
    t.Field("canPlayTime", &AntiaddictionComponent::canPlayTime);
    t.Field("text", &AntiaddictionComponent::text);
    t.Field("Panel_Loading", &AntiaddictionComponent::Panel_Loading);
    t.Field("m_TextLoading", &AntiaddictionComponent::m_TextLoading);
    t.Field("m_LoadingStrIndex", &AntiaddictionComponent::m_LoadingStrIndex);
    t.Field("SplashTime", &AntiaddictionComponent::SplashTime);
    t.Field("CanvasSplash", &AntiaddictionComponent::CanvasSplash);
    t.Operation("ShowLoadingPanel", &AntiaddictionComponent::ShowLoadingPanel);
    t.Operation("CanvasLogEnable", &AntiaddictionComponent::CanvasLogEnable);
    t.Operation("LoadScene", &AntiaddictionComponent::LoadScene);
    t.Operation("UpdateOnlineTime", &AntiaddictionComponent::UpdateOnlineTime);
    t.Operation("CheckVerifiedState", &AntiaddictionComponent::CheckVerifiedState);
    t.Operation("DeleteKey", &AntiaddictionComponent::DeleteKey);
    t.Operation("StartVerifide", &AntiaddictionComponent::StartVerifide);
    t.Operation("StartUpdateOnlineTime", &AntiaddictionComponent::StartUpdateOnlineTime);
    // Start schedules HideSplash and UpdateText by these strings, so a renamed method needs the
    // same change in both places.
    t.Operation("HideSplash", &AntiaddictionComponent::HideSplash);
    t.Operation("UpdateText", &AntiaddictionComponent::UpdateText);
}

// The component is looked up on the publisher root's own object; it gives nullptr when there is no
// root or the root does not carry it.
AntiaddictionComponent* AntiaddictionComponent::Instance() {
    PublisherRoot* root = PublisherRoot::Instance();
    return root ? root->GetComponent<AntiaddictionComponent>() : nullptr;
}

// The limitation counts as on only with its switch set and both service addresses configured.
// Start, and the loading panel in LoadScene, depend on this combined answer and not on m_Enable
// alone.
bool AntiaddictionComponent::Enable() const {
    return m_Enable && !engine::ServiceSettings::Server("idCheck").empty() &&
           !engine::ServiceSettings::Server("playTime").empty();
}

// The clock can be replaced by a function, which lets the age calculation run against a chosen
// time.
std::int64_t AntiaddictionComponent::Now() const {
    return clock ? clock() : WallClock();
}

void AntiaddictionComponent::AddText(const std::string& line) {
    engine::Log(line, name());
    // The on-screen log grows only in test mode; otherwise the line goes to the engine log alone.
    if (m_TestMode && text) {
        text->SetText(text->text() + line + "\n");
    }
}

void AntiaddictionComponent::Start() {
    // With the limitation off nothing is asked or timed: the splash is dropped and the game scene
    // loads at once. The log line appears only when it was switched on but has no services.
    if (!Enable()) {
        if (m_Enable) {
            engine::Log("The play-time limitation is off: services.json names no identity-check "
                        "and play-time services",
                        name());
        }
        SplashTime = 0;
        SetShown(CanvasSplash, false);
        LoadScene();
        CanvasLogEnable(false);
        return;
    }
    // Has to come before CheckVerifiedState, which reads these stored values; cleared here, the
    // player starts as not verified.
    if (m_ClearDataRuntime) {
        DeleteKey();
    }
    if (m_TestMode) {
        SplashTime = 1;
    }
    CanvasLogEnable(m_TestMode);
    SetShown(CanvasSplash, true);
    // For a stored adult this already starts the scene load. The splash was shown just before and
    // goes away on its own timer, not when the check ends.
    CheckVerifiedState();
    Invoke("HideSplash", SplashTime);
    InvokeRepeating("UpdateText", 0.6f, 0.6f);
}

void AntiaddictionComponent::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    // The game's scenes say the same with GameScene; a scene without one does not leave the
    // loading panel over the game.
    if (m_SceneLoaded && scene.buildIndex() != 0) {
        ShowLoadingPanel(false);
        CanvasLogEnable(false);
    }
}

void AntiaddictionComponent::ShowLoadingPanel(bool value) {
    SetShown(Panel_Loading, value);
}

void AntiaddictionComponent::CanvasLogEnable(bool value) {
    if (text) {
        text->gameObject()->SetActive(value);
    }
}

// The single way into the game, reached from the start, from a passed check and from closing the
// tips. The first call shows the loading panel if the limitation is on; a later call finds the
// flag set and hides it.
void AntiaddictionComponent::LoadScene() {
    ShowLoadingPanel(Enable() && !m_SceneLoaded);
    if (m_SceneLoaded) {
        return; // the game is on its way already; a second load would start it again
    }
    // Set before the load, so that a call arriving while the scene is still loading cannot start a
    // second one.
    m_SceneLoaded = true;
    if (!engine::SceneManager::LoadScene(1)) {
        engine::LogWarning(
            engine::StringFormat("请确保游戏正式场景在BuildSetting中的索引为1.\r\n错误信息：{0}",
                                 "no scene at build index 1"),
            name());
        // No scene will arrive to take the panel down, so it is removed here.
        ShowLoadingPanel(false);
    }
}

void AntiaddictionComponent::HideSplash() {
    AddText("隐藏Splash");
    SetShown(CanvasSplash, false);
}

void AntiaddictionComponent::UpdateText() {
    // While the panel is hidden the tick costs nothing and the animation keeps its place.
    if (!Panel_Loading || !Panel_Loading->activeSelf()) {
        return;
    }
    ++m_LoadingStrIndex;
    // The shown length runs up to 8 characters and then falls back to 3, so the start of the text
    // stays visible while its tail grows again. The cut counts UTF-8 characters, because cutting
    // by bytes could split one.
    if (m_LoadingStrIndex > 8) {
        m_LoadingStrIndex = 3;
    }
    SetText(m_TextLoading, engine::Utf8Substring(kLoadingString, 0, m_LoadingStrIndex));
}

// Clears the saved values only; verifiededNum keeps its value in memory until CheckVerifiedState
// reads the preferences again.
void AntiaddictionComponent::DeleteKey() {
    engine::PlayerPrefs::DeleteKey(kUserNameKey);
    engine::PlayerPrefs::DeleteKey(kIdentityKey);
    engine::PlayerPrefs::DeleteKey(kStateKey);
    AddText("清空实名认证数据成功");
}

// Keeps the field and the saved preference in step, so the next start sees the same state.
void AntiaddictionComponent::Store(VerifiedState state) {
    verifiededNum = static_cast<int>(state);
    engine::PlayerPrefs::SetInt(kStateKey, verifiededNum);
}

// Restores the saved result and picks the route for this run. Only a minor needs the identity
// number back, since the play-time query sends it; an adult is let through on the state alone.
void AntiaddictionComponent::CheckVerifiedState() {
    AddText("检查认证状态.");
    verifiededNum = engine::PlayerPrefs::GetInt(kStateKey, 0);
    std::string status;
    if (verifiededNum == static_cast<int>(VerifiedState::Underage)) {
        const std::optional<std::string> stored = engine::ProtectedPrefs::GetString(kIdentityKey);
        if (!stored || !IsIdentityNumber(*stored)) {
            // Sealed with a lost key, or altered: the player is asked again.
            AddText("实名认证数据无法读取，请重新认证");
            engine::PlayerPrefs::DeleteKey(kIdentityKey);
            // Changes verifiededNum as well, so the switch below takes the default branch and
            // opens the form in this same run.
            Store(VerifiedState::NotVerified);
        } else {
            m_IdentityNum = *stored;
        }
    }
    switch (static_cast<VerifiedState>(verifiededNum)) {
    case VerifiedState::Adult:
        StartVerifide(false);
        status = "成年";
        break;
    case VerifiedState::Underage:
        // Has to come before the polling starts, because it sets m_Panel, where the tips and the
        // curfew notice are shown.
        StartVerifide(false);
        StartUpdateOnlineTime();
        // The scene is not loaded here. A returning minor waits behind the loading panel until the
        // first answer brings up the tips, and closing those loads the game.
        ShowLoadingPanel(true);
        status = "未成年";
        break;
    // A saved value outside the known states lands here too and leads to a new check.
    default:
        StartVerifide(true);
        status = "未认证";
        break;
    }
    AddText(engine::StringFormat("verifieded is:{0}", status));
    if (verifiededNum == static_cast<int>(VerifiedState::Adult)) {
        LoadScene(); // an adult plays freely: straight on to the game
    }
}

// Finds or creates the verification canvas and shows or hides its form. The canvas is needed even
// with the form hidden, since the same panel component shows the tips and the curfew notice later.
void AntiaddictionComponent::StartVerifide(bool showVerifiedPanel) {
    engine::Transform* self = transform();
    engine::GameObject* canvas = nullptr;
    for (int i = 0; i < self->childCount(); ++i) {
        // A canvas made earlier is recognised by its name, so repeated calls reuse it instead of
        // stacking copies.
        if (self->GetChild(i)->gameObject()->name() == kCanvasName) {
            canvas = self->GetChild(i)->gameObject();
        }
    }
    if (!canvas) {
        engine::GameObject* original = engine::Templates::Get(kCanvasTemplate);
        if (!original) {
            engine::LogError("The real-name panel's template is missing; the check cannot run",
                             name());
            return;
        }
        canvas = engine::Instantiate(*original, self, false);
        canvas->SetName(kCanvasName);
        engine::Transform* t = canvas->transform();
        // The first sibling position puts the canvas ahead of this object's other children, and
        // the local transform is reset so the template's own placement has no effect.
        t->SetSiblingIndex(0);
        t->SetLocalPosition({0, 0, 0});
        t->SetLocalRotation(engine::Quaternion::identity());
        t->SetLocalScale({1, 1, 1});
    }
    m_Panel = canvas->GetComponent<VerifiedPanel>();
    engine::Transform* root = canvas->transform();
    if (root->childCount() > 0) {
        // The form is expected to be the canvas's first child, so the order of children in the
        // template matters.
        root->GetChild(0)->gameObject()->SetActive(showVerifiedPanel);
    }
    // The engine's event system serves every canvas; there is nothing to make for it.
}

void AntiaddictionComponent::VerifiedIdentity(const std::string& name,
                                              const std::string& identityNum) {
    // Ends whatever this component is still running, so an earlier check cannot answer after the
    // new one, and an old poll does not continue with the previous number.
    StopAllRoutines();
    if (!IsIdentityNumber(identityNum) || name.empty()) {
        // The panel checks first; nothing malformed is ever sent.
        if (m_Panel) {
            m_Panel->ShowErrorText("");
        }
        return;
    }
    std::string number = identityNum;
    // Brings the check character to one form, so the number sent, stored and later polled is the
    // same text whichever case was typed.
    if (number.back() == 'x') {
        number.back() = 'X';
    }
    if (!StartRoutine(Check(name, number))) {
        engine::LogWarning("The identity check could not start", this->name());
    }
}

// Asks the identity service, then saves the outcome and tells the panel. The arguments are taken
// by value because the coroutine outlives the call that starts it, and references could dangle
// after the first wait.
engine::Routine AntiaddictionComponent::Check(std::string name, std::string identityNum) {
    m_Checking = true;
    AddText("开始向阿里验证信息");
    const std::string url = engine::ServiceSettings::Server("idCheck") + kIdCheckPath +
                            "?cardno=" + engine::Http::Escape(identityNum) +
                            "&name=" + engine::Http::Escape(name);
    std::vector<engine::HttpHeader> headers;
    const std::string appCode = engine::ServiceSettings::Secret("idCheckAppCode");
    // The header is sent only when a code is configured.
    if (!appCode.empty()) {
        headers.push_back({"Authorization", "APPCODE " + appCode});
    }
    engine::HttpCall call = engine::Http::Get(url, std::move(headers));
    AddText("开始请求......");
    const engine::HttpResult reply = co_await call;
    // Cleared as soon as the reply is in, so none of the exits below leaves the check marked as
    // running.
    m_Checking = false;
    if (!reply.ok()) {
        AddText("网络错误");
        if (m_Panel) {
            m_Panel->OnVerifiedFailed();
        }
        co_return;
    }
    AddText("开始解析数据");
    const std::optional<ALiRes> res = ALiRes::Parse(reply.body);
    if (!res) {
        AddText("aLiRes is null.--->>>");
        if (m_Panel) {
            m_Panel->OnVerifiedFailed(); // the player may try again
        }
        co_return;
    }
    // The word means "match". Anything else, an empty description included, counts as a failed
    // check and returns the player to the form.
    if (res->resp.desc != "匹配") {
        AddText("身份验证失败,进入游客模式");
        if (m_Panel) {
            m_Panel->OnVerifiedFailed();
        }
        co_return;
    }
    AddText("验证成功第一步：储存信息到远端");
    // Runs as a routine of its own, so the player does not wait for the registration, and its
    // failure is only logged.
    StartRoutine(Register(name, identityNum));
    AddText("验证成功第二步：本地处理");
    // If saving fails, this run goes on with the number in memory. At the next start a minor
    // without a readable stored number is asked again.
    if (!engine::ProtectedPrefs::SetString(kIdentityKey, identityNum)) {
        AddText("身份信息无法加密保存");
    }
    m_IdentityNum = identityNum;
    // The service's birthday, or the one the number carries when the reply has none.
    std::optional<int> days = DaysSinceBirth(res->data.birthday, Now());
    if (!days) {
        // The eight characters from index 6 of the number are the birth date; the number passed
        // the format check before it came here.
        days = DaysSinceBirth(std::string_view(identityNum).substr(6, 8), Now());
    }
    // With no date at all the count is 0, so the player is treated as a minor: doubt leads to the
    // restricted mode.
    if (days.value_or(0) < kAdultDays) {
        AddText("验证成功,未成年.");
        // Saved before the panel is told, because the panel's answer starts loading the game
        // scene.
        Store(VerifiedState::Underage);
        if (m_Panel) {
            m_Panel->OnVerifiedUnderage();
        }
        // Polling starts after the number and the state are in place; without the number
        // AskOnlineTime would return at once.
        StartUpdateOnlineTime();
    } else {
        AddText("验证成功,成年.");
        Store(VerifiedState::Adult);
        if (m_Panel) {
            m_Panel->OnVerifiedAdult();
        }
    }
}

engine::Routine AntiaddictionComponent::Register(std::string name, std::string identityNum) {
    AddText("发送储存请求");
    PlayerInfo info;
    info.gameid = kGameId;
    info.cardid = std::move(identityNum);
    info.realname = std::move(name);
    const engine::HttpResult reply =
        co_await engine::Http::PostRaw(engine::ServiceSettings::Server("playTime") + kRegisterPath,
                                       "application/json;charset=utf-8", info.ToJson());
    AddText(reply.ok() ? "远端存储数据成功." : "网络错误....");
}

void AntiaddictionComponent::StartUpdateOnlineTime() {
    StartRoutine(PollOnlineTime());
}

// Asks, waits and asks again until a ban or the daily limit sets m_Quitting. The second test of
// the flag leaves the loop directly, without one more wait.
engine::Routine AntiaddictionComponent::PollOnlineTime() {
    while (!m_Quitting) {
        co_await AskOnlineTime();
        if (m_Quitting) {
            break;
        }
        // Waits in real time rather than game time, in line with the limit, which is about time
        // spent and not about time simulated.
        co_await engine::WaitForSecondsRealtime{kPollSeconds};
    }
}

// A single question outside the loop; it neither starts nor delays the regular polling.
void AntiaddictionComponent::UpdateOnlineTime() {
    StartRoutine(AskOnlineTime());
}

// One round with the play-time service. A network error or an unreadable answer is logged and
// changes nothing, so play goes on until a later round gets through.
engine::Routine AntiaddictionComponent::AskOnlineTime() {
    if (m_IdentityNum.empty()) {
        co_return;
    }
    const std::string url = engine::ServiceSettings::Server("playTime") + kOnlineTimePath +
                            "?gameid=" + kGameId + "&cardid=" + engine::Http::Escape(m_IdentityNum);
    const engine::HttpResult reply = co_await engine::Http::Get(url);
    if (!reply.ok()) {
        AddText(engine::StringFormat("Error:{0}", reply.error));
        co_return;
    }
    const std::optional<UserOnlineResult> result = UserOnlineResult::Parse(reply.body);
    if (!result) {
        AddText("Error:the play-time answer does not read");
        co_return;
    }
    // Checked before any minutes are counted, since a ban applies however little was played today.
    if (result->can_play != 1) {
        AddText("宵禁");
        m_Quitting = true;
        if (m_Panel) {
            m_Panel->OnQuitGame({false, {}});
        }
        co_return;
    }
    canPlayTime = result->is_holiday == 1 ? 180 : 90;
    // The service's figure is divided by 60000 to give whole minutes, and negative values count as
    // 0. 5400000 gives 90, exactly the ordinary limit; 5399999 still gives 89.
    const std::int64_t minutes = std::max<std::int64_t>(0, result->content.duration_today) / 60000;
    // Despite its name the flag is false until the first good answer and true afterwards, so the
    // tips appear once. With 30 minutes played on an ordinary day they show 60 left; at 95 minutes
    // they show 0 rather than a negative number.
    if (!isFirstGet) {
        AddText("第一次运行");
        isFirstGet = true;
        const std::int64_t left = std::max<std::int64_t>(0, canPlayTime - minutes);
        if (m_Panel) {
            m_Panel->OnTips({static_cast<int>(left), result->is_holiday == 1});
        }
    }
    // Tested in every round, the first included, so a player who has used up the day sees the
    // notice straight after the tips.
    if (minutes >= canPlayTime) {
        AddText("到时间上限,弹出退出弹窗");
        m_Quitting = true;
        if (m_Panel) {
            m_Panel->OnQuitGame({true, {}});
        }
    }
}

// --- VerifiedPanel ---

TESSERA_REFLECT(VerifiedPanel) {
    t.Field("IptFieldUserName", &VerifiedPanel::IptFieldUserName);
    t.Field("IptFieldIdentityNum", &VerifiedPanel::IptFieldIdentityNum);
    t.Field("BtnConfirm", &VerifiedPanel::BtnConfirm);
    t.Field("TextError", &VerifiedPanel::TextError);
    t.Field("Text_Verified", &VerifiedPanel::Text_Verified);
    t.Field("Panel_Verified", &VerifiedPanel::Panel_Verified);
    t.Field("Panel_Curfew", &VerifiedPanel::Panel_Curfew);
    t.Field("TextCurfew", &VerifiedPanel::TextCurfew);
    t.Field("Panel_Tips", &VerifiedPanel::Panel_Tips);
    t.Field("TextTipsLeftTime", &VerifiedPanel::TextTipsLeftTime);
    t.Field("TextTipsContent", &VerifiedPanel::TextTipsContent);
    t.Operation("OnBtnConfirmClick", &VerifiedPanel::OnBtnConfirmClick);
    t.Operation("CloseTips", &VerifiedPanel::CloseTips);
    t.Operation("QuitGame", &VerifiedPanel::QuitGame);
}

// The canvas is created beneath the component's object, so the owner is found by walking up the
// parents.
AntiaddictionComponent* VerifiedPanel::Owner() const {
    return GetComponentInParent<AntiaddictionComponent>();
}

void VerifiedPanel::Start() {
    if (TextError) {
        TextError->gameObject()->SetActive(false);
    }
    if (BtnConfirm) {
        BtnConfirm->onClick.AddListener([this] { OnBtnConfirmClick(); });
    }
    // The no-break spaces indent the second line and leave no point where the text could wrap
    // inside the indent.
    SetText(Text_Verified, "尊敬的游戏用户：\r\n\u00a0\u00a0\u00a0\u00a0\u00a0\u00a0"
                           "您好，根据《国家新闻出版署关于防止未成年人沉迷网络游戏的通知》要求，"
                           "游戏用户需要登记如下个人信息：");
}

void VerifiedPanel::OnBtnConfirmClick() {
    engine::Log("开始认证", name());
    if (BtnConfirm) {
        // Blocks a second click while the request is running. The error and success paths turn the
        // button on again, so a new exit from this flow has to do the same.
        BtnConfirm->SetInteractable(false);
    }
    AntiaddictionComponent* owner = Owner();
    std::string userName = IptFieldUserName ? IptFieldUserName->text() : std::string();
    std::string number = IptFieldIdentityNum ? IptFieldIdentityNum->text() : std::string();
    // Test mode replaces whatever was typed, but the test values must pass the same checks below.
    if (owner && owner->TestMode()) {
        userName = owner->m_TestUserName;
        number = owner->m_TestIdentityNum;
    }
    if (!owner || userName.empty() || !IsIdentityNumber(number)) {
        ShowErrorText("");
        return;
    }
    owner->VerifiedIdentity(userName, number);
}

void VerifiedPanel::ShowErrorText(const std::string& tips) {
    // An empty argument selects the default message, which is how the callers in this file ask for
    // it. The button comes back even when the layout has no error label.
    if (TextError) {
        TextError->SetText(tips.empty() ? std::string(kDefaultError) : tips);
        TextError->gameObject()->SetActive(true);
    }
    if (BtnConfirm) {
        BtnConfirm->SetInteractable(true);
    }
}

void VerifiedPanel::OnVerifiedFailed() {
    if (BtnConfirm) {
        BtnConfirm->SetInteractable(true);
    }
    engine::Log("实名认证失败", name());
    ShowErrorText("");
}

// Shared end of a passed check: the form closes and the owner loads the game. Minors go in
// directly here too; their tips follow with the first play-time answer.
void VerifiedPanel::OnVerified(const char* status) {
    if (BtnConfirm) {
        BtnConfirm->SetInteractable(true);
    }
    // The number is not kept on the screen once it has been checked.
    if (IptFieldIdentityNum) {
        // Cleared without a change notification, so listeners on the field do not take it for
        // typing.
        IptFieldIdentityNum->SetTextWithoutNotify("");
    }
    SetShown(Panel_Verified, false);
    engine::Log(status, name());
    if (AntiaddictionComponent* owner = Owner()) {
        owner->LoadScene();
    }
}

void VerifiedPanel::OnVerifiedUnderage() {
    OnVerified("未成年");
}

void VerifiedPanel::OnVerifiedAdult() {
    OnVerified("成年");
}

// Shows the closing notice for one of two reasons. A used-up day counts down and quits by itself,
// while the curfew notice has no timer and stays until QuitGame is called.
void VerifiedPanel::OnQuitGame(const VerifiedQuitGameArgs& args) {
    SetShown(Panel_Curfew, true);
    if (args.IsOnlineTimeup) {
        SetText(TextCurfew,
                engine::StringFormat(
                    "由于您的账号已被纳入防沉迷系统，当天在线时间已满。({0}秒后自动退出)",
                    static_cast<int>(AntiaddictionComponent::kQuitSeconds)));
        StartRoutine(QuitAfter(AntiaddictionComponent::kQuitSeconds));
    } else {
        SetText(TextCurfew,
                "由于您的账号已被纳入防沉迷系统，每日22：00至次日8：00，无法为您提供游戏服务。");
    }
    engine::Log("退出 游戏", name());
}

engine::Routine VerifiedPanel::QuitAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    QuitApplication();
}

// Shows the day's limit and the minutes left. The wording repeats the 180 and 90 minutes that
// AskOnlineTime uses, so the texts and that rule have to change together.
void VerifiedPanel::OnTips(const VerifiedTipsArgs& args) {
    SetShown(Panel_Tips, true);
    SetText(TextTipsContent,
            args.IsHoliday
                ? "您是未成年人，按照有关规定，您法定节假日只能在线180分钟游戏。"
                : "您是未成年人，按照有关规定，您非法定节假日（含周六日）只能在线90分钟游戏。");
    SetText(TextTipsLeftTime, engine::StringFormat("剩余时间：{0}分钟", args.LeftTime));
}

void VerifiedPanel::CloseTips() {
    SetShown(Panel_Tips, false);
    // For a returning minor this is the step that starts the game. If the scene is already loading
    // or loaded, LoadScene refuses the second load.
    if (AntiaddictionComponent* owner = Owner()) {
        owner->LoadScene();
    }
}

void VerifiedPanel::QuitGame() {
    QuitApplication();
}

// --- TreasureBox ---

namespace {

// Holds the one TreasureBox and the one EyeManager of the current engine context.
struct ExtrasState {
    engine::Ref<TreasureBox> box;
    engine::Ref<EyeManager> eye;
};

ExtrasState& Extras() {
    return engine::Context::Current().State<ExtrasState>();
}

// The first component takes the slot and its object is kept across scene loads; a later copy, such
// as one from a scene loaded again, removes its own object and gets false.
template <class T>
bool ClaimSingle(engine::Ref<T>& slot, T& self) {
    if (slot && slot.get() != &self) {
        engine::Destroy(self.gameObject());
        return false;
    }
    slot = &self;
    engine::DontDestroyOnLoad(self.gameObject());
    return true;
}

} // namespace

TESSERA_REFLECT(TreasureBox) {
    t.Field("boxEnabled", &TreasureBox::boxEnabled);
    t.Field("boxFirstTime", &TreasureBox::boxFirstTime);
    t.Field("boxRepeatTime", &TreasureBox::boxRepeatTime);
    t.Field("boxPanel", &TreasureBox::boxPanel);
    t.Field("adEnabled", &TreasureBox::adEnabled);
    t.Field("adFirstTime", &TreasureBox::adFirstTime);
    t.Field("adRepeatTime", &TreasureBox::adRepeatTime);
    t.Operation("ShowBox", &TreasureBox::ShowBox);
    t.Operation("ShowBlackAd", &TreasureBox::ShowBlackAd);
    t.Operation("ShowBoxHanler", &TreasureBox::ShowBoxHanler);
}

void TreasureBox::Awake() {
    // Only the component that holds the slot subscribes, so a copy about to be destroyed never
    // receives a refresh.
    if (ClaimSingle(Extras().box, *this)) {
        m_RefreshListener = ListenForCommands([this] { ApplyOrientation(); });
    }
}

// The panel begins hidden, and each enabled timer runs on its own first delay and repeat interval.
// The switches are read once here, so changing them later does not start or stop a timer.
void TreasureBox::Start() {
    SetShown(boxPanel, false);
    if (boxEnabled) {
        InvokeRepeating("ShowBox", boxFirstTime, boxRepeatTime);
    }
    if (adEnabled) {
        InvokeRepeating("ShowBlackAd", adFirstTime, adRepeatTime);
    }
    ApplyOrientation();
}

void TreasureBox::OnDestroy() {
    // An id of 0 means there was no subscription. The listener captures this object, so it has to
    // be removed before the object is gone.
    if (m_RefreshListener) {
        AutoAdSettings::RemoveRefreshListener(m_RefreshListener);
    }
}

void TreasureBox::ShowBox() {
    AdUtils::ShowBox();
}

void TreasureBox::ShowBlackAd() {
    AdUtils::ShowBlackAd();
}

void TreasureBox::ShowBoxHanler() {
    SetShown(boxPanel, true);
}

// The orientation setting is the index of the child layout to show; each refresh applies it again.
void TreasureBox::ApplyOrientation() {
    ShowOnlyChild(*transform(), CurrentOrientation());
}

// --- TreasureBoxManager ---

TESSERA_REFLECT(TreasureBoxManager) {
    t.Field("BoxSlider", &TreasureBoxManager::BoxSlider);
    t.Field("MaxValue", &TreasureBoxManager::MaxValue);
    t.Field("LostSpeed", &TreasureBoxManager::LostSpeed);
    t.Field("Increment", &TreasureBoxManager::Increment);
    t.Field("IsFinish", &TreasureBoxManager::IsFinish);
    t.Operation("OnClickOpenBox", &TreasureBoxManager::OnClickOpenBox);
}

namespace {

engine::ui::Slider* SliderOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::ui::Slider>() : nullptr;
}

} // namespace

// The object switches itself off when the box is won, so each new showing starts here with an
// empty bar and the flag cleared.
void TreasureBoxManager::OnEnable() {
    IsFinish = false;
    if (engine::ui::Slider* slider = SliderOf(BoxSlider)) {
        slider->SetMaxValue(MaxValue);
        slider->SetValue(0);
    }
}

// The bar drains each frame while clicks fill it, and the box is won when the level reaches half
// of the maximum.
void TreasureBoxManager::Update() {
    engine::ui::Slider* slider = SliderOf(BoxSlider);
    if (!slider || IsFinish) {
        return;
    }
    slider->SetValue(slider->value() - engine::Time::deltaTime() * LostSpeed);
    // With a maximum of 100, a bar at 60, a speed of 20 and a frame of 0.02 seconds, the drain
    // leaves 59.6; the missing 40.4 is no more than 50, so the box is won.
    if (MaxValue - slider->value() <= slider->maxValue() / 2) {
        // Set before the reward call, so that no later frame can give the reward again.
        IsFinish = true;
        AdUtils::BaoXiangReward({std::string()});
        gameObject()->SetActive(false);
    }
}

// Only raises the bar; the win is decided in the next Update, after that frame's drain.
void TreasureBoxManager::OnClickOpenBox() {
    if (engine::ui::Slider* slider = SliderOf(BoxSlider)) {
        slider->SetValue(slider->value() + Increment);
    }
}

// --- EyeManager ---

TESSERA_REFLECT(EyeManager) {
    t.Field("Enabled", &EyeManager::Enabled);
    t.Field("firstTime", &EyeManager::firstTime);
    t.Field("repeatTime", &EyeManager::repeatTime);
    t.Field("eyePanel", &EyeManager::eyePanel);
    t.Operation("CheckEye", &EyeManager::CheckEye);
    t.Operation("HideEye", &EyeManager::HideEye);
}

void EyeManager::Awake() {
    if (ClaimSingle(Extras().eye, *this)) {
        m_RefreshListener = ListenForCommands([this] {
            if (const AutoAdSettings* settings = AutoAdSettings::Instance()) {
                // The switch follows the settings at each refresh; without a settings instance the
                // last value stays.
                Enabled = settings->EyePanelActive();
            }
            ApplyOrientation();
        });
    }
}

void EyeManager::Start() {
    // The panel stays off until a refresh turns it on, whatever value the field was given in the
    // scene.
    Enabled = false;
    if (repeatTime > 0) {
        InvokeRepeating("CheckEye", firstTime, repeatTime);
    }
    ApplyOrientation();
}

void EyeManager::OnDestroy() {
    if (m_RefreshListener) {
        AutoAdSettings::RemoveRefreshListener(m_RefreshListener);
    }
}

// The timer keeps running while the feature is off and the test is made on each tick, so a refresh
// takes effect without restarting it.
void EyeManager::CheckEye() {
    if (!Enabled) {
        return;
    }
    SetShown(eyePanel, true);
    AdUtils::ShowBlackAd();
}

void EyeManager::HideEye() {
    SetShown(eyePanel, false);
}

void EyeManager::ApplyOrientation() {
    ShowOnlyChild(*transform(), CurrentOrientation());
}

// --- APKButton ---

TESSERA_REFLECT(APKButton) {
    t.Field("type", &APKButton::type);
    t.Operation("OnClick", &APKButton::OnClick);
}

const char* APKButton::TypeName(BtnType type) {
    switch (type) {
    case BtnType::CleanData:
        return "注销账号";
    case BtnType::MoreGames:
        return "更多精彩";
    case BtnType::CustomerService:
        return "联系客服";
    case BtnType::Privacy:
        return "隐私政策";
    }
    return "";
}

// Gives the mask of button types shown on a platform, or -1 for one with no automatic setup. A
// type takes part through its value: a type of value 2 passes a mask of 14, since 14 & 2 is 2, and
// fails with 9.
int APKButton::PlatformFlags(GamePlatform platform) {
    switch (platform) {
    case GamePlatform::Hw:
        return 9;
    case GamePlatform::Oppo:
        return 14;
    case GamePlatform::Vivo:
        return 12;
    case GamePlatform::Xm:
        return 8;
    default:
        return -1;
    }
}

void APKButton::Start() {
    if (engine::ui::Text* label = GetComponentInChildren<engine::ui::Text>(true)) {
        label->SetText(TypeName(type));
    }
    // Another UI kit's label, when a build carries one, shows the name too.
    if (const engine::TypeInfo* kitLabel = engine::TypeInfo::Find("UILabel")) {
        if (engine::Component* label = gameObject()->GetComponent(*kitLabel)) {
            if (const engine::FieldInfo* field = kitLabel->FindField("text")) {
                std::string error;
                engine::NoRefs noRefs;
                field->Set(kitLabel->SelfOf(*label, *field), engine::Json(TypeName(type)), noRefs,
                           error);
            }
        }
    }
    // Subscribed before the first Refresh, which may switch this object off. The subscription
    // lasts until OnDestroy, so a hidden button can appear again when the platform setting
    // changes.
    m_RefreshListener = ListenForCommands([this] { Refresh(); });
    Refresh();
}

void APKButton::OnDestroy() {
    if (m_RefreshListener) {
        AutoAdSettings::RemoveRefreshListener(m_RefreshListener);
    }
}

void APKButton::Refresh() {
    const PublisherRoot* root = PublisherRoot::Instance();
    const AdComponent* ad = root ? root->Ad() : nullptr;
    const GamePlatform platform = ad ? ad->CurrentGamePlatformType() : GamePlatform::Hw;
    const int flags = PlatformFlags(platform);
    if (flags < 0) {
        engine::Log(engine::StringFormat("不支持自动设置的平台 :{0}", engine::EnumName(platform)),
                    name());
    }
    // The sign test has to come first: -1 has all bits set, so the mask alone would show every
    // button on an unsupported platform.
    gameObject()->SetActive(flags >= 0 && (flags & static_cast<int>(type)) != 0);
}

void APKButton::OnClick() {
    PublisherRoot* root = PublisherRoot::Instance();
    AdComponent* ad = root ? root->Ad() : nullptr;
    // Refresh can show the button without an ad component, because it then assumes a default
    // platform, so a click may find nothing to handle it.
    if (!ad) {
        engine::LogWarning("There is no publisher root to open the page", name());
        return;
    }
    switch (type) {
    case BtnType::CleanData:
        ad->CleanPackageData();
        break;
    case BtnType::MoreGames:
        ad->MoreWonderful();
        break;
    case BtnType::CustomerService:
        ad->ContactCustomerService();
        break;
    case BtnType::Privacy:
        ad->PrivacyPolicy();
        break;
    }
}

// --- small components ---

TESSERA_REFLECT(VideoIcon) {}

void VideoIcon::Awake() {
    const PublisherRoot* root = PublisherRoot::Instance();
    const AdComponent* ad = root ? root->Ad() : nullptr;
    // Decided once when the object wakes; without an ad component the icon is hidden.
    gameObject()->SetActive(ad && ad->RewardIconEnable());
}

TESSERA_REFLECT(NonBreakingSpaceText) {}

// Swaps each plain space for a no-break space, so the label does not wrap there. Working by bytes
// is sound in UTF-8, where a space byte is never part of a longer character; the output can grow,
// as the replacement takes two bytes.
std::string NonBreakingSpaceText::Replace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ') {
            out += "\u00a0";
        } else {
            out += c;
        }
    }
    return out;
}

void NonBreakingSpaceText::LateUpdate() {
    engine::ui::Text* label = GetComponent<engine::ui::Text>();
    // Once replaced, the text has no plain space left, so the label is written again only after
    // other code sets new text.
    if (label && label->text().find(' ') != std::string::npos) {
        label->SetText(Replace(label->text()));
    }
}

TESSERA_REFLECT(NUFix) {}

namespace {

// Finds the other kit's camera component by its type name and switches it on each object that has
// one. An object without it yields a null pointer, which the cast passes on and the test skips.
void SwitchKitCameras(bool enabled) {
    const engine::TypeInfo* camera = engine::TypeInfo::Find("UICamera");
    if (!camera) {
        return; // this game has no other UI kit
    }
    for (engine::GameObject* obj : engine::Context::Current().AllObjects(true)) {
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(obj->GetComponent(*camera))) {
            behaviour->SetEnabled(enabled);
        }
    }
}

} // namespace

// The other kit's cameras are off for as long as this component is enabled, and OnDisable turns
// them on again.
void NUFix::OnEnable() {
    SwitchKitCameras(false);
}

void NUFix::OnDisable() {
    SwitchKitCameras(true);
}

} // namespace game
