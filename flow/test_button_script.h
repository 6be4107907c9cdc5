#pragma once
// A test button for scene authors: logs that it was pressed.

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

class TestButtonScript : public engine::Behaviour {
    TESSERA_TYPE(TestButtonScript, engine::Behaviour)
public:
    // Logs "BUTTON WORKS".
    void TestButton();
};

} // namespace game
