/*
 * Gives the mirror tests their sample components and a way to put template instances into the
 * scene. The reflection blocks name each field, and those names carry the data: copy and paste use
 * them to reach non-public fields, and the mirrors' own names become JSON keys. Place relies on
 * the context that the fixture, or the test itself, has already created.
 */
#include "tests/proxies/proxy_fixture.h"

#include "engine/scene/templates.h"

namespace game::proxy_test {

// The two non-public names must stay the same as the strings GadgetProxy passes to GetFieldValue
// and SetFieldValue, which the compiler cannot check.
TESSERA_REFLECT(Gadget) {
    t.Field("count", &Gadget::count);
    t.Field("armed", &Gadget::armed);
    t.NonPublicField("charge_", &Gadget::charge_);
    t.NonPublicField("code_", &Gadget::code_);
}

TESSERA_PROXY(GadgetProxy);

// Declaration order is the order of the keys in the JSON text, and a test compares that text
// literally.
void GadgetProxy::Reflect(engine::TypeBuilder<GadgetProxy>& t) {
    t.Field("count", &GadgetProxy::count);
    t.Field("armed", &GadgetProxy::armed);
    t.Field("charge", &GadgetProxy::charge);
    t.Field("code", &GadgetProxy::code);
}

// Casting to a reference throws std::bad_cast when the component is not a Gadget, before the
// mirror has changed.
engine::Component& GadgetProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& gadget = dynamic_cast<const Gadget&>(component);
    count = gadget.count;
    armed = gadget.armed;
    charge = GetFieldValue<float>(gadget, "charge_");
    code = GetFieldValue<std::string>(gadget, "code_");
    return component;
}

engine::Component& GadgetProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& gadget = dynamic_cast<Gadget&>(component);
    gadget.count = count;
    gadget.armed = armed;
    SetFieldValue(gadget, "charge_", charge);
    SetFieldValue(gadget, "code_", code);
    return component;
}

TESSERA_REFLECT(Marker) {}
TESSERA_PROXY(MarkerProxy);

void AdditionalData::Reflect(engine::TypeBuilder<AdditionalData>& t) {
    t.Field("v2", &AdditionalData::v2);
    t.Field("v3", &AdditionalData::v3);
    t.Field("v4", &AdditionalData::v4);
}

TESSERA_REFLECT(Cargo) {
    t.Field("weight", &Cargo::weight);
    t.Field("labels", &Cargo::labels);
    t.Field("kind", &Cargo::kind);
    t.Field("extra", &Cargo::extra);
    t.Field("price", &Cargo::price);
    t.Field("packed", &Cargo::packed);
    t.Field("unmirrored", &Cargo::unmirrored);
}

TESSERA_PROXY(CargoProxy);

void CargoProxy::Reflect(engine::TypeBuilder<CargoProxy>& t) {
    t.Field("weight", &CargoProxy::weight);
    t.Field("labels", &CargoProxy::labels);
    t.Field("kind", &CargoProxy::kind);
    t.Field("extra", &CargoProxy::extra);
    t.Field("price", &CargoProxy::price);
    t.Field("packed", &CargoProxy::packed);
}

engine::GameObject* Place(const std::string& templateName, const engine::Vector3& position) {
    engine::Context& context = engine::Context::Current();
    const engine::Json entry = {
        {"template", templateName},
        {"transform", {{"position", {position.x, position.y, position.z}}}}};
    // Construction is closed before the tree is activated, so the object is complete when its
    // components wake, and it is awake when the caller gets it.
    context.BeginConstruction();
    engine::GameObject* obj =
        engine::Templates::Instantiate(entry, &context.activeScene(), nullptr, "test");
    context.EndConstruction();
    // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded and
    // null is returned to the caller.
    EXPECT_NE(obj, nullptr) << templateName;
    if (obj) {
        context.ActivateTree(*obj);
    }
    return obj;
}

std::string Messages(const engine::LogCapture& log) {
    std::string all;
    for (const engine::LogRecord& record : log.records()) {
        all += record.message + "\n";
    }
    return all;
}

} // namespace game::proxy_test
