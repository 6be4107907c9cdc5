#pragma once
// The state dump of a headless run (docs/headless.md).

#include <nlohmann/json.hpp>

namespace tessera {

// Every live object of the loaded scenes with its reflected fields, and the preference store.
nlohmann::json DumpState();

} // namespace tessera
