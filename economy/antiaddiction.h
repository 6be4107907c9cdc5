#pragma once
// The play-time limitation of the publisher layer: the launch scene's splash and loading panel,
// the real-name check (a name and an identity-card number, checked by an identity service),
// and for minors a daily allowance (90 minutes, 180 on public holidays) and a curfew that a
// play-time service reports; when either applies the game says why and quits.
//
// The limitation is on when its component is enabled (m_Enable) and services.json names both
// the identity-check and the play-time services; otherwise the launch scene goes straight on
// to the game. The identity number is personal data:
//   - it is checked against the national format (18 characters, the birth date, the check
//     character) before anything is sent; a malformed number sends nothing;
//   - it travels escaped, over HTTPS (the HTTP client refuses plain http to any host but this
//     machine), and its requests are logged without their query;
//   - it is stored sealed with the installation's key (ProtectedPrefs), never in the clear;
//   - neither it, nor the name, nor any reply of the two services is logged or shown in the
//     on-screen log; the identity service's application code comes from services.json.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "economy/publisher_platform.h"
#include "engine/core/core.h"
#include "engine/net/http.h"

namespace engine::ui {
class Button;
class InputField;
class Text;
} // namespace engine::ui

namespace game {

class VerifiedPanel;

// Stored under "IsVerified5".
TESSERA_ENUM(VerifiedState, int, NotVerified = 0, Underage = 1, Adult = 2)

// --- the services' records (their JSON field names are fixed by the services) ---

struct ALiPlayerInfo {
    std::string sex, address, birthday;
};
struct ALiResp {
    std::string code, desc;
};
// The identity service's reply; nothing when the text is not such a reply.
struct ALiRes {
    ALiPlayerInfo data;
    ALiResp resp;
    static std::optional<ALiRes> Parse(std::string_view text);
};
// The registration sent to the play-time service.
struct PlayerInfo {
    std::string gameid = "5", cardid, realname;
    std::string ToJson() const;
};
struct UserOnlineInfo {
    std::string game_id, card_id, real_name, auth_status;
    std::int64_t last_online_timestamp = 0;
    std::int64_t duration_today = 0; // milliseconds online today
};
// The play-time service's answer; nothing when the text is not such an answer.
struct UserOnlineResult {
    std::string result, message;
    int is_holiday = 0; // 1: a public holiday
    int can_play = 0;   // 1: playing is allowed now
    UserOnlineInfo content;
    static std::optional<UserOnlineResult> Parse(std::string_view text);
};

// --- what the component tells the real-name panel ---

struct VerifiedQuitGameArgs {
    bool IsOnlineTimeup = false; // true: today's allowance is used up; false: curfew
    std::string Tips;
};
struct VerifiedTipsArgs {
    int LeftTime = 0; // minutes left today, never below 0
    bool IsHoliday = false;
};

// An identity-card number of the national format: 17 digits and a check character (a digit,
// or X) that matches them, with a real birth date in characters 7 to 14. A lower-case x is
// taken as X.
bool IsIdentityNumber(std::string_view number);
// Whole days from the birth date (yyyymmdd, "yyyy-mm-dd" or "yyyy/mm/dd") to the local date of
// `now` (seconds since 1970); nothing when the date does not read.
std::optional<int> DaysSinceBirth(std::string_view birthday, std::int64_t now);

class AntiaddictionComponent : public engine::Behaviour {
    TESSERA_TYPE(AntiaddictionComponent, engine::Behaviour)
public:
    static constexpr const char* kStateKey = "IsVerified5";
    static constexpr const char* kIdentityKey = "IdentityNum5"; // sealed
    static constexpr const char* kUserNameKey = "UserName5";    // only ever deleted
    static constexpr const char* kGameId = "5";
    static constexpr int kAdultDays = 18 * 365;
    static constexpr float kPollSeconds = 20; // real time
    static constexpr float kQuitSeconds = 5;  // real time, after the allowance ends
    static constexpr const char* kLoadingString = "加载中......";

    bool m_Enable = true;            // the limitation is on (see Enable())
    bool m_TestMode = false;         // the test identity, a short splash, the on-screen log
    bool m_ClearDataRuntime = false; // forget the stored verification at every start
    // The fixed identity test mode checks instead of the fields.
    std::string m_TestUserName, m_TestIdentityNum;
    int verifiededNum = 0;              // the stored VerifiedState
    bool isFirstGet = false;            // the first play-time answer of this run has been shown
    int canPlayTime = 0;                // minutes allowed today: 90, 180 on a holiday
    engine::Ref<engine::ui::Text> text; // the on-screen log (test mode)
    engine::Ref<engine::GameObject> Panel_Loading;
    engine::Ref<engine::ui::Text> m_TextLoading;
    int m_LoadingStrIndex = 3; // characters of the loading text shown
    float SplashTime = 6;      // seconds; 1 in test mode
    engine::Ref<engine::GameObject> CanvasSplash;

    // Seconds since 1970 for the age check; the wall clock unless a test sets it.
    std::function<std::int64_t()> clock;

    // The component on the publisher root; nullptr when there is none.
    static AntiaddictionComponent* Instance();

    bool Enable() const; // m_Enable and both services named in services.json
    bool TestMode() const { return m_TestMode; }
    bool ClearDataRuntime() const { return m_ClearDataRuntime; }

    void Start() override;
    // A game scene has loaded: the loading panel and the on-screen log have done their part.
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode) override;

    void ShowLoadingPanel(bool value);
    void CanvasLogEnable(bool value);
    // Loads the game's entry scene (build index 1) once per run, behind the loading panel
    // while the limitation is on.
    void LoadScene();
    // Starts the real-name check of a number that IsIdentityNumber accepts.
    void VerifiedIdentity(const std::string& name, const std::string& identityNum);
    void UpdateOnlineTime();
    void CheckVerifiedState();
    void DeleteKey();
    void StartVerifide(bool showVerifiedPanel);
    // Asks the play-time service now and every 20 s of real time.
    void StartUpdateOnlineTime();
    void HideSplash();
    void UpdateText();
    // Appends a line to the on-screen log (and the log). Never given personal data.
    void AddText(const std::string& line);

    VerifiedPanel* panel() const { return m_Panel.get(); }
    // True while an identity check waits for its answer.
    bool checking() const { return m_Checking; }

private:
    engine::Routine Check(std::string name, std::string identityNum);
    engine::Routine Register(std::string name, std::string identityNum);
    engine::Routine PollOnlineTime();
    engine::Routine AskOnlineTime();
    void Store(VerifiedState state);
    std::int64_t Now() const;

    std::string m_IdentityNum; // the verified number, in memory only; never reflected
    engine::Ref<VerifiedPanel> m_Panel;
    bool m_SceneLoaded = false;
    bool m_Checking = false;
    bool m_Quitting = false;
};

// The real-name panel and its notices, made from the template "ui/CanvasVerified" under the
// play-time component.
class VerifiedPanel : public engine::Behaviour {
    TESSERA_TYPE(VerifiedPanel, engine::Behaviour)
public:
    static constexpr const char* kDefaultError = "请输入正确的身份信息";

    engine::Ref<engine::ui::InputField> IptFieldUserName, IptFieldIdentityNum;
    engine::Ref<engine::ui::Button> BtnConfirm;
    engine::Ref<engine::ui::Text> TextError, Text_Verified;
    engine::Ref<engine::GameObject> Panel_Verified;
    engine::Ref<engine::GameObject> Panel_Curfew;
    engine::Ref<engine::ui::Text> TextCurfew;
    engine::Ref<engine::GameObject> Panel_Tips;
    engine::Ref<engine::ui::Text> TextTipsLeftTime, TextTipsContent;

    void Start() override;

    void OnBtnConfirmClick();
    // Shows tips, or the default error when tips is empty, and enables the confirm button.
    void ShowErrorText(const std::string& tips);
    // The component's events.
    void OnVerifiedAdult();
    void OnVerifiedUnderage();
    void OnVerifiedFailed();
    void OnQuitGame(const VerifiedQuitGameArgs& args);
    void OnTips(const VerifiedTipsArgs& args);
    // The tips' close button: on to the game.
    void CloseTips();
    // The curfew panel's quit button.
    void QuitGame();

private:
    AntiaddictionComponent* Owner() const;
    void OnVerified(const char* status);
    engine::Routine QuitAfter(float seconds);
};

// --- the publisher extras ---

// Every boxRepeatTime seconds after boxFirstTime the treasure-box ad, and on its own times the
// second interstitial. Single, survives scene loads; of its children only the one at the
// orientation's index shows.
class TreasureBox : public engine::Behaviour {
    TESSERA_TYPE(TreasureBox, engine::Behaviour)
public:
    bool boxEnabled = false;
    float boxFirstTime = 0, boxRepeatTime = 0; // seconds
    engine::Ref<engine::GameObject> boxPanel;
    bool adEnabled = false;
    float adFirstTime = 0, adRepeatTime = 0; // seconds

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void ShowBox();
    void ShowBlackAd();
    void ShowBoxHanler();
    void ApplyOrientation();

private:
    int m_RefreshListener = 0;
};

// The tap-to-fill treasure box: it drains while enabled; filled half way, it pays a rewarded
// video and hides.
class TreasureBoxManager : public engine::Behaviour {
    TESSERA_TYPE(TreasureBoxManager, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> BoxSlider; // an object with a Slider
    float MaxValue = 100;
    float LostSpeed = 10; // per second
    float Increment = 10; // per tap
    bool IsFinish = false;

    void OnEnable() override;
    void Update() override;
    void OnClickOpenBox();
};

// The eye-care reminder: every repeatTime seconds after firstTime, when the host's command has
// switched it on, the panel and the second interstitial. Single, survives scene loads.
class EyeManager : public engine::Behaviour {
    TESSERA_TYPE(EyeManager, engine::Behaviour)
public:
    bool Enabled = false;                // set by the host's "EyePanel" command
    float firstTime = 0, repeatTime = 0; // seconds
    engine::Ref<engine::GameObject> eyePanel;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void CheckEye();
    void HideEye();
    void ApplyOrientation();

private:
    int m_RefreshListener = 0;
};

// The publisher buttons' pages, as flags: 1 "注销账号" (clean the package data), 2 "更多精彩"
// (more games), 4 "联系客服" (customer service), 8 "隐私政策" (privacy policy).
TESSERA_ENUM(BtnType, int, CleanData = 1, MoreGames = 2, CustomerService = 4, Privacy = 8)

// A publisher page button: its label is its type's name, a press calls the host, and it shows
// only on the store platforms that offer that page.
class APKButton : public engine::Behaviour {
    TESSERA_TYPE(APKButton, engine::Behaviour)
public:
    BtnType type = BtnType::Privacy;

    void Start() override;
    void OnDestroy() override;
    void OnClick();
    void Refresh();
    static const char* TypeName(BtnType type);
    // The BtnType flags a store platform offers; -1 for a platform without a set.
    static int PlatformFlags(GamePlatform platform);

private:
    int m_RefreshListener = 0;
};

// Shows its object only when the ad component offers the reward icon.
class VideoIcon : public engine::Behaviour {
    TESSERA_TYPE(VideoIcon, engine::Behaviour)
public:
    void Awake() override;
};

// Every space of its object's text becomes a no-break space whenever the text changes.
class NonBreakingSpaceText : public engine::Behaviour {
    TESSERA_TYPE(NonBreakingSpaceText, engine::Behaviour)
public:
    void LateUpdate() override;
    static std::string Replace(std::string_view text);
};

// Switches off the cameras of another UI kit ("UICamera") while enabled; this game has none.
class NUFix : public engine::Behaviour {
    TESSERA_TYPE(NUFix, engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game
