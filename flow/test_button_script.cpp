/*
 * Registers one operation that writes a fixed line to the log.
 */
#include "flow/test_button_script.h"

#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(TestButtonScript) {
    t.Operation("TestButton", &TestButtonScript::TestButton);
}

void TestButtonScript::TestButton() {
    engine::Log("BUTTON WORKS", this);
}

} // namespace game
