#pragma once
// A fresh headless engine on the game's content for each case, quiet logs, and the sample
// components the mirror tests use: plain values, non-public values, and every kind of member.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "proxies/component_proxy.h"
#include "proxies/game_proxies.h"
#include "proxies/level_proxy.h"
#include "proxies/proxy_json.h"

namespace game::proxy_test {

constexpr double kFrame = 0.02;

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
};

// A public integer and boolean, a protected float and a private text.
class Gadget : public engine::Behaviour {
    TESSERA_TYPE(Gadget, engine::Behaviour)
public:
    int count = 0;
    bool armed = false;
    float charge() const { return charge_; }
    const std::string& code() const { return code_; }
    void SetHidden(float charge, std::string code) {
        charge_ = charge;
        code_ = std::move(code);
    }

protected:
    float charge_ = 0;

private:
    std::string code_;
};

// Reads the public values directly and the two others by name.
class GadgetProxy : public ProxyOf<GadgetProxy> {
public:
    static constexpr const char* kTypeName = "GadgetProxy";
    int count = 0;
    bool armed = false;
    float charge = 0;
    std::string code;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    static void Reflect(engine::TypeBuilder<GadgetProxy>& t);
};

// A component without values, and its mirror.
class Marker : public engine::Behaviour {
    TESSERA_TYPE(Marker, engine::Behaviour)
};

class MarkerProxy : public PlainProxyOf<MarkerProxy> {
public:
    static constexpr const char* kTypeName = "MarkerProxy";
    auto Tie() const { return std::tie(); }
    static void Reflect(engine::TypeBuilder<MarkerProxy>&) {}
};

// Three vectors, the nested value of Cargo.
struct AdditionalData {
    engine::Vector2 v2;
    engine::Vector3 v3;
    engine::Vector4 v4;
    friend bool operator==(const AdditionalData& a, const AdditionalData& b) {
        return a.v2.x == b.v2.x && a.v2.y == b.v2.y && a.v3.x == b.v3.x && a.v3.y == b.v3.y &&
               a.v3.z == b.v3.z && a.v4.x == b.v4.x && a.v4.y == b.v4.y && a.v4.z == b.v4.z &&
               a.v4.w == b.v4.w;
    }
    static void Reflect(engine::TypeBuilder<AdditionalData>& t);
};

TESSERA_ENUM(CargoKind, int, Crate, Barrel = 4, Sack)

// Every kind of member; `unmirrored` is not in the mirror.
class Cargo : public engine::Behaviour {
    TESSERA_TYPE(Cargo, engine::Behaviour)
public:
    int weight = 0;
    std::vector<std::string> labels;
    CargoKind kind = CargoKind::Crate;
    AdditionalData extra;
    double price = 0;
    std::chrono::system_clock::time_point packed;
    int unmirrored = 0;
};

class CargoProxy : public PlainProxyOf<CargoProxy> {
public:
    static constexpr const char* kTypeName = "CargoProxy";
    int weight = 0;
    std::vector<std::string> labels;
    CargoKind kind = CargoKind::Crate;
    AdditionalData extra;
    double price = 0;
    std::chrono::system_clock::time_point packed;

    auto Tie() const { return std::tie(weight, labels, kind, extra, price, packed); }
    static void Reflect(engine::TypeBuilder<CargoProxy>& t);
};

// An instance of a content template at `position`, awake, as a scene file places one.
engine::GameObject* Place(const std::string& templateName, const engine::Vector3& position);

// Messages logged while the capture was alive, one a line.
std::string Messages(const engine::LogCapture& log);

} // namespace game::proxy_test
