#pragma once
// Components that show records and identities of objects while a scene is being put together.
// Each acts in OnValidate, which a content tool calls after it changed the component's
// settings (also by the message "OnValidate").

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "proxies/game_object_identifier.h"

namespace game {

// The target's component type names, one a line, and the layout they make.
class ShowIdentityOfGameObject : public engine::Behaviour {
    TESSERA_TYPE(ShowIdentityOfGameObject, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> target;
    RecognizedType type = RecognizedType::Unrecognized;
    std::string components;

    void OnValidate();
};

// The JSON text of a group captured from the enemies; refresh is a button that springs back.
class ShowEnemyHordeAsJson : public engine::Behaviour {
    TESSERA_TYPE(ShowEnemyHordeAsJson, engine::Behaviour)
public:
    std::vector<engine::Ref<engine::GameObject>> enemies;
    bool refresh = false;
    std::string result;

    void OnValidate();
};

// Asset references of run-time objects have no text to show: jsonText says so.
class ShowAssetReferenceAsJson : public engine::Behaviour {
    TESSERA_TYPE(ShowAssetReferenceAsJson, engine::Behaviour)
public:
    engine::Ref<engine::Object> source;
    std::string jsonText;

    void OnValidate();
};

// Holds a target and a text for a tool to fill; it does nothing itself.
class ShowGameObjectAsJson : public engine::Behaviour {
    TESSERA_TYPE(ShowGameObjectAsJson, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> target;
    std::string result;
};

} // namespace game
