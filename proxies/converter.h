#pragma once
// Carries a capture of an older object layout over onto the layout of today's template.
//
// Each supported pair of layouts names a converter class and its one static operation, found by
// name (TESSERA_CONVERTER registers them). A converter takes the old capture and a fresh capture
// of the template (the host), moves or maps the old values into the host and returns it; the
// host's other values stay the template's. GameObjectProxy::PlaceInScene asks again with the
// converted capture until nothing is left to convert.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/core/named_registry.h"
#include "proxies/game_object_identifier.h"
#include "proxies/game_object_proxy.h"

namespace game {

// One supported pair: the layouts, the converter class and operation, the line logged before
// the lookup ("" for none) and the error logged when the class is missing.
struct ConverterRow {
    RecognizedType from;
    RecognizedType to;
    const char* className;
    const char* operation;
    const char* firstLine;
    const char* error;
};

class Converter {
public:
    static std::span<const ConverterRow> Rows();
    static const ConverterRow* FindRow(RecognizedType from, RecognizedType to);

    // Nothing when the capture's layout is the template's; otherwise the converted capture, or
    // nothing (with an error logged) when the pair has no converter.
    static std::optional<GameObjectProxy> UpdateIfNeeded(const GameObjectProxy& proxy,
                                                         engine::GameObject& prefab);
    // The same for two layouts already identified; `makeHost` gives the template's capture and
    // is called only when a converter runs.
    static std::optional<GameObjectProxy> Convert(const GameObjectProxy& proxy, RecognizedType from,
                                                  RecognizedType to,
                                                  const std::function<GameObjectProxy()>& makeHost);
};

// A converter operation: the old capture and the host in, the host out.
using ConverterOperation = GameObjectProxy (*)(const GameObjectProxy& old, GameObjectProxy host);

struct ConverterClass {
    std::string operation;
    ConverterOperation convert;
};

#define TESSERA_CONVERTER(Class, Operation)                                                        \
    [[maybe_unused]] static const ::engine::NamedRegistration<::game::ConverterClass>              \
        tessera_converter_##Class(#Class, ::game::ConverterClass{#Operation, &Class::Operation})

class C10toC16Enemy {
public:
    static GameObjectProxy ConvertC10ToC16Enemy(const GameObjectProxy& old, GameObjectProxy host);
};

class C18toC18_1Enemy {
public:
    static GameObjectProxy ConvertC18ToC18_1Enemy(const GameObjectProxy& old, GameObjectProxy host);
};

class C10toC17AmmoPickup {
public:
    static GameObjectProxy ConvertC10ToC17AmmoPickup(const GameObjectProxy& old,
                                                     GameObjectProxy host);
};

// The second ammunition style; identification never yields its target layout (it repeats
// C20AmmoPickup's), so this row never applies.
class C10toC17AmmoPickup1 {
public:
    static GameObjectProxy ConvertC10ToC17AmmoPickup1(const GameObjectProxy& old,
                                                      GameObjectProxy host);
};

class C10toC17WeaponPickup {
public:
    static GameObjectProxy ConvertC10ToC17WeaponPickup(const GameObjectProxy& old,
                                                       GameObjectProxy host);
};

class C17toC18WeaponPickup {
public:
    static GameObjectProxy ConvertC17ToC18WeaponPickup(const GameObjectProxy& old,
                                                       GameObjectProxy host);
};

class C10toC16SpiderBot {
public:
    static GameObjectProxy ConvertC10toC16SpiderBot(const GameObjectProxy& old,
                                                    GameObjectProxy host);
};

class C18toC18_1SpiderBot {
public:
    static GameObjectProxy ConvertC18toC18_1SpiderBot(const GameObjectProxy& old,
                                                      GameObjectProxy host);
};

class C16toC18aSpiderBot {
public:
    static GameObjectProxy ConvertC16toC18aSpiderBot(const GameObjectProxy& old,
                                                     GameObjectProxy host);
};

class C16_3toC16SpiderBot {
public:
    static GameObjectProxy ConvertC16_3toC16SpiderBot(const GameObjectProxy& old,
                                                      GameObjectProxy host);
};

class C10toC16Barrel {
public:
    static GameObjectProxy ConvertC10ToC16Barrel(const GameObjectProxy& old, GameObjectProxy host);
};

class C10toC20HealthPickup {
public:
    static GameObjectProxy ConvertC10Toc20HealthPickup(const GameObjectProxy& old,
                                                       GameObjectProxy host);
};

class C17toC20AmmoPickup {
public:
    static GameObjectProxy ConvertC17ToC20AmmoPickup(const GameObjectProxy& old,
                                                     GameObjectProxy host);
};

} // namespace game
