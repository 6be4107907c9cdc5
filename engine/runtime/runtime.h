#pragma once
// Wires the engine modules to each other for a running game: what a loaded scene file says to
// the renderer (fog, ambient light) and, as they arrive, to the other modules. The executable
// installs it once per context; tests of a single module do without.

namespace engine {

class Context;

void InstallRuntime(Context& context);

} // namespace engine
