/*
 * Looks up the studio number from StudioSettings in content, applies that entry's sprite and
 * background colour, and loads the menu scene shortly afterwards. Start calls the Set without
 * parameters, which finds the settings and passes their number to Set(int). Update keeps time on
 * its own, so the menu follows even when no entry matched.
 */
#include "flow/logo_changer_script.h"

#include "core/scene_management.h"
#include "economy/studio_settings.h"
#include "engine/window/application.h"

namespace game {

void LogoChangerScript::Content::UpdateName() {
    name = engine::EnumName(static_cast<game::Studio>(studio));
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
    // Set is overloaded, so the cast picks the version without parameters; a bare member pointer
    // would be ambiguous.
    t.Operation("Set", static_cast<void (LogoChangerScript::*)()>(&LogoChangerScript::Set));
}

void LogoChangerScript::Start() {
    engine::Application::SetTargetFrameRate(60);
    Set();
}

void LogoChangerScript::Set() {
    if (!settings)
        settings = StudioSettings::Instance();
    if (const StudioSettings* asset = settings.get())
        Set(static_cast<int>(asset->studio));
}

void LogoChangerScript::Set(int studio) {
    const Content* entry = GetContent(studio);
    engine::SpriteRenderer* renderer = spriteRenderer.get();
    engine::Camera* view = camera.get();
    // All three are needed before either is changed, so an unknown studio leaves both sprite and
    // background as they were.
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
    // Counting from 0 with frames of 0.03 s, the fourth frame reaches 0.12 and is the first past
    // the limit of 0.1.
    m_TimeToSwitch += engine::Time::deltaTime();
    // Asked once: a load at once takes effect at the end of the frame, and asking again every
    // frame until then would only queue the same load again.
    if (m_TimeToSwitch > 0.1f && !menuLoaded) {
        menuLoaded = true;
        SceneManagement::Load("Menu");
    }
}

} // namespace game
