/*
 * Lets the player pick a star, stores the rating, then opens a feedback mail for the lower ratings
 * or the store page for the higher ones. SetStars swaps the first panel for the answer panel and
 * starts a timer; ConfirmEmail does at once what the timer would do later. Both end in Close,
 * which stops the timer, hides the popup and loads the menu scene. Star indices count from 0, so
 * index 2 is three stars.
 */
#include "economy/rate_us.h"

#include "core/launch_controller.h"
#include "core/locator.h"
#include "core/touch_controls.h"
#include "economy/ai_player.h"
#include "economy/studio_settings.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/net/http.h"
#include "engine/render/texture.h"
#include "engine/services/service_settings.h"
#include "engine/services/url_opener.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/window/application.h"
#include "flow/back_button.h"
#include "flow/ui_game_play.h"
#include "flow/ui_manager.h"

namespace game {

namespace {

constexpr const char* kFeedbackBody = "Tell us what you think about our game, send suggestions "
                                      "and ideas! And feel free to report bugs!\nBundleID ";

std::string StarKey(int index) {
    return RateUsManager::kStarKeyPrefix + std::to_string(index);
}

} // namespace

TESSERA_REFLECT(RateUsManager) {
    t.Field("launchController", &RateUsManager::launchController);
    t.Field("m_IndexHolder", &RateUsManager::m_IndexHolder);
    t.Field("dontAsk", &RateUsManager::dontAsk);
    t.Field("gameplayUI", &RateUsManager::gameplayUI);
    t.Field("fromSettings", &RateUsManager::fromSettings);
    t.Field("panelA", &RateUsManager::panelA);
    t.Field("panleB", &RateUsManager::panleB);
    t.Field("settingsObject", &RateUsManager::settingsObject);
    t.Field("message", &RateUsManager::message);
    t.Field("m_Face", &RateUsManager::m_Face);
    t.Field("m_GreyStar", &RateUsManager::m_GreyStar);
    t.Field("m_GoldStar", &RateUsManager::m_GoldStar);
    t.Field("m_Faces", &RateUsManager::m_Faces);
    t.Field("m_Stars", &RateUsManager::m_Stars);
    t.Field("messageText", &RateUsManager::messageText);
    t.Operation("SetStars", &RateUsManager::SetStars);
    t.Operation("ConfirmEmail", &RateUsManager::ConfirmEmail);
    t.Operation("DontAskAgain", &RateUsManager::DontAskAgain);
    t.Operation("Close", &RateUsManager::Close);
    t.Operation("RemovePopup", &RateUsManager::RemovePopup);
    t.Operation("Prompted", &RateUsManager::Prompted);
    t.Operation("OverrideDontAsk", &RateUsManager::OverrideDontAsk);
    t.Operation("LoadStars", &RateUsManager::LoadStars);
    t.Operation("ActiveGamePlayUIElements", &RateUsManager::ActiveGamePlayUIElements);
    t.Operation("SendBadEmail", &RateUsManager::SendBadEmail);
    t.Routine("StartEmailAutomation", &RateUsManager::StartEmailAutomation);
}

void RateUsManager::Awake() {
    if (!gameplayUI) {
        gameplayUI = Locator::Get<UIGamePlay>();
    }
}

void RateUsManager::OnEnable() {
    BackButton::AddPopup(this);
    if (!launchController) {
        launchController = Locator::Get<LaunchController>();
    }
    // A popup shown again after a rating may still have the answer panel open; this goes back to
    // the stars.
    if (panleB && panleB->activeSelf()) {
        panleB->SetActive(false);
        if (panelA) {
            panelA->SetActive(true);
        }
    }
    // The listeners run before the dontAsk test, so they fire even when the popup closes again at
    // once.
    RunOnce(m_EnableListeners);
    ActiveGamePlayUIElements(false);
    dontAsk = engine::PlayerPrefs::GetInt(kDontAskKey, 0) == 1;
    // Both DontAskAgain and an earlier rating set kDontAskKey, and either one closes the popup
    // here unless fromSettings is set.
    if (!dontAsk || fromSettings) {
        LoadStars();
    } else {
        Close();
    }
}

void RateUsManager::OnDisable() {
    BackButton::RemovePopup(this);
    RunOnce(m_DisableListeners);
}

// Takes the whole list out before calling, so each listener runs once. One that adds another
// listener during the run does not disturb the loop, and the new one waits for the next time.
void RateUsManager::RunOnce(std::vector<std::function<void()>>& listeners) {
    std::vector<std::function<void()>> due;
    due.swap(listeners);
    for (auto& call : due) {
        if (call) {
            call();
        }
    }
}

void RateUsManager::AddEnableListener(std::function<void()> call) {
    m_EnableListeners.push_back(std::move(call));
}

void RateUsManager::AddDisableListener(std::function<void()> call) {
    m_DisableListeners.push_back(std::move(call));
}

void RateUsManager::ActiveGamePlayUIElements(bool value) {
    if (!gameplayUI) {
        return;
    }
    UIGamePlay& hud = *gameplayUI;
    if (engine::ui::Image* crosshairs = hud.crosshairs()) {
        crosshairs->SetEnabled(value);
    }
    if (engine::ui::Image* tap = hud.tapIcon()) {
        tap->SetEnabled(value);
    }
    if (Joystick* joystick = hud.joystick()) {
        joystick->SetEnabled(value);
    }
    hud.ActiveAllPopups(value);
}

void RateUsManager::LoadStars() {
    // SetStars writes five keys, so further stars are ignored; a scene with fewer is allowed.
    for (int i = 0; i < static_cast<int>(m_Stars.size()) && i < 5; ++i) {
        const engine::Ref<engine::GameObject>& star = m_Stars[static_cast<std::size_t>(i)];
        engine::ui::Image* image = star ? star->GetComponent<engine::ui::Image>() : nullptr;
        if (image) {
            const bool gold = engine::PlayerPrefs::GetInt(StarKey(i), 0) == 1;
            image->SetSprite(gold ? m_GoldStar.get() : m_GreyStar.get());
        }
    }
}

void RateUsManager::SetStars(int starIndex) {
    // Index 2 stores 1 under keys 0 to 2 and 0 under keys 3 and 4. LoadStars reads the keys back,
    // so it must follow these writes to show three gold stars.
    for (int i = 0; i < 5; ++i) {
        engine::PlayerPrefs::SetInt(StarKey(i), i <= starIndex ? 1 : 0);
    }
    engine::PlayerPrefs::SetInt(kDontAskKey, 1);
    LoadStars();
    m_IndexHolder = starIndex;

    // The scene's lists may be short: a missing text gives an empty string and a missing face a
    // null sprite.
    auto text = [this](std::size_t i) {
        return i < messageText.size() ? messageText[i] : std::string();
    };
    auto face = [this](std::size_t i) { return i < m_Faces.size() ? m_Faces[i].get() : nullptr; };
    const std::string last = messageText.empty() ? std::string() : messageText.back();
    std::optional<std::string> answer;
    engine::Sprite* answerFace = nullptr;
    // The last entry of messageText is appended to the two best answers only. Faces are not in
    // star order: one star shows entry 2, two or three stars entry 0, four or five stars entry 1.
    switch (starIndex) {
    case 0:
        answer = text(0);
        answerFace = face(2);
        break;
    case 1:
    case 2:
        answer = text(1);
        answerFace = face(0);
        break;
    case 3:
        answer = text(2) + "\n\n" + last;
        answerFace = face(1);
        break;
    case 4:
        answer = text(3) + "\n\n" + last;
        answerFace = face(1);
        break;
    // An index outside 0..4 keeps the message and face as they are, though the panels still change
    // and the timer still starts.
    default:
        break;
    }
    if (answer) {
        if (message) {
            message->SetText(*answer);
        }
        if (m_Face) {
            m_Face->SetSprite(answerFace);
        }
    }
    if (panelA) {
        panelA->SetActive(false);
    }
    if (panleB) {
        panleB->SetActive(true);
    }
    // A second pick must not leave two timers running, so the old one ends before the new one
    // starts.
    StopRoutine(m_Automation);
    m_Automation = StartRoutine(StartEmailAutomation());
}

engine::Routine RateUsManager::StartEmailAutomation() {
    // Real time: the popup also answers while the game is paused.
    co_await engine::WaitForSecondsRealtime{kAutomationSeconds};
    // The same split as in ConfirmEmail, so change both together: index 2 opens the mail, index 3
    // the store page.
    if (m_IndexHolder < 3) {
        SendBadEmail();
    } else {
        OpenStorePage();
    }
    Close();
}

void RateUsManager::ConfirmEmail() {
    if (m_IndexHolder > 2) {
        OpenStorePage();
    } else {
        SendBadEmail();
    }
    // Stops the pending timer too, which would otherwise open the mail or page a second time.
    Close();
}

void RateUsManager::DontAskAgain() {
    engine::PlayerPrefs::SetInt(kDontAskKey, 1);
    Close();
}

void RateUsManager::Close() {
    // The automation ends with the popup, whoever closes it.
    StopRoutine(m_Automation);
    m_Automation = {};
    gameObject()->SetActive(false);
    // The stored key and the live UIManager are both set before the menu loads; without a
    // UIManager only the key is.
    engine::PlayerPrefs::SetInt(kReturnKey, 1);
    if (UIManager* ui = UIManager::instance()) {
        ui->SetReturnFromLevel(1);
    }
    UIManager::LoadScene("Menu");
}

void RateUsManager::OpenStorePage() {
    const std::string page = StudioSettings::Instance()->StorePageUrl();
    // With no page to open, the warning is all that happens here; the callers still close the
    // popup.
    if (page.empty()) {
        engine::LogWarning("The studio settings name no store page", name());
        return;
    }
    engine::UrlOpener::Open(page);
}

std::string RateUsManager::MyEscapeURL(const std::string& url) {
    // Every byte but letters, digits and "-._~" as %XX: a space is "%20", never "+".
    return engine::Http::Escape(url);
}

std::string RateUsManager::FeedbackMailUrl() {
    const std::string body = kFeedbackBody + engine::ServiceSettings::applicationId() + " " +
                             engine::Application::version() + ", BVC " + ReadLoadBVC::BVC();
    // Subject and body are escaped one by one before joining, since escaping the whole URL would
    // also encode the "?", "=" and "&" that separate its parts. "Customer Feedback" becomes
    // "Customer%20Feedback".
    return "mailto:" + StudioSettings::Instance()->Email +
           "?subject=" + MyEscapeURL("Customer Feedback") + "&body=" + MyEscapeURL(body);
}

void RateUsManager::SendBadEmail() {
    engine::UrlOpener::Open(FeedbackMailUrl());
}

} // namespace game
