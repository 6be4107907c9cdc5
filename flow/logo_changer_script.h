#pragma once
// The splash screen: shows the logo and background colour of the build's studio, then goes on
// to the menu a moment later.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace game {

class StudioSettings;

class LogoChangerScript : public engine::Behaviour {
    TESSERA_TYPE(LogoChangerScript, engine::Behaviour)
public:
    struct Content {
        std::string name; // the studio value's name, refreshed by UpdateName
        int studio = 0;   // StudioSettings.Studio value
        engine::Ref<engine::Sprite> _sprite;
        engine::Color _color;

        const std::string& Name() const { return name; }
        int Studio() const { return studio; }
        engine::Sprite* sprite() const { return _sprite.get(); }
        const engine::Color& color() const { return _color; }
        void UpdateName();

        static void Reflect(engine::TypeBuilder<Content>& t);
    };

    engine::Ref<StudioSettings> settings; // StudioSettings::Instance() when unset
    float m_TimeToSwitch = 0;             // seconds shown so far
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::Camera> camera;
    std::vector<Content> content;

    void Set();
    void Set(int studio);
    // The first entry for the studio; nullptr when there is none (valid until content changes).
    const Content* GetContent(int studio) const;

    void Start() override;
    void Update() override;

private:
    bool menuLoaded = false;
};

} // namespace game
