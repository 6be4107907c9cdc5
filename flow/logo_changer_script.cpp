#include "flow/logo_changer_script.h"

#include "core/pending_calls.h"
#include "core/scene_management.h"
#include "engine/window/application.h"

namespace game {

void LogoChangerScript::Content::UpdateName() {
    const auto& studioName = PendingCalls::Get().studioSettings.studioName;
    name = studioName ? studioName(studio) : std::to_string(studio);
}

void LogoChangerScript::Content::Reflect(engine::TypeBuilder<Content>& t) {
    t.Field("name", &Content::name);
    t.Field("studio", &Content::studio);
    t.Field("_sprite", &Content::_sprite);
    t.Field("_color", &Content::_color);
}

TESSERA_REFLECT(LogoChangerScript) {
    t.Field("settings", &LogoChangerScript::settings);
    t.Field("m_TimeToSwitch", &LogoChangerScript::m_TimeToSwitch);
    t.Field("spriteRenderer", &LogoChangerScript::spriteRenderer);
    t.Field("camera", &LogoChangerScript::camera);
    t.Field("content", &LogoChangerScript::content);
    t.Operation("Set", static_cast<void (LogoChangerScript::*)()>(&LogoChangerScript::Set));
}

void LogoChangerScript::Start() {
    engine::Application::SetTargetFrameRate(60);
    Set();
}

void LogoChangerScript::Set() {
    const PendingCalls::StudioSettingsCalls& studioSettings = PendingCalls::Get().studioSettings;
    if (!settings && studioSettings.instance)
        settings = studioSettings.instance();
    const engine::Object* asset = settings.get();
    if (!asset || !studioSettings.studio)
        return;
    if (const std::optional<int> studio = studioSettings.studio(*asset))
        Set(*studio);
}

void LogoChangerScript::Set(int studio) {
    const Content* entry = GetContent(studio);
    engine::SpriteRenderer* renderer = spriteRenderer.get();
    engine::Camera* view = camera.get();
    if (!entry || !renderer || !view)
        return;
    renderer->SetSprite(entry->sprite());
    view->SetBackgroundColor(entry->color());
}

const LogoChangerScript::Content* LogoChangerScript::GetContent(int studio) const {
    for (const Content& entry : content) {
        if (entry.studio == studio)
            return &entry;
    }
    return nullptr;
}

void LogoChangerScript::Update() {
    m_TimeToSwitch += engine::Time::deltaTime();
    // Asked once: a load at once takes effect at the end of the frame, and asking again every
    // frame until then would only queue the same load again.
    if (m_TimeToSwitch > 0.1f && !menuLoaded) {
        menuLoaded = true;
        SceneManagement::Load("Menu");
    }
}

} // namespace game
