/*
 * Shows one of two mount objects, picked by number, and hides both again.
 */
#include "core/mounted_animal.h"

#include "core/mounted_animal_behaviour.h"
#include "engine/base/log.h"

namespace game {

TESSERA_REFLECT(MountedAnimal) {
    t.Field("activeAnimal", &MountedAnimal::activeAnimal);
    t.Field("mountedAnimal", &MountedAnimal::mountedAnimal);
    t.Field("mountedAnimal2", &MountedAnimal::mountedAnimal2);
    t.Field("mountanimal1", &MountedAnimal::mountanimal1);
    t.Field("mountanimal2", &MountedAnimal::mountanimal2);
    t.Operation("Activatemount", &MountedAnimal::Activatemount);
    t.Operation("Deactivatemount", &MountedAnimal::Deactivatemount);
}

// With activeAnimal 2 the second object is shown. Zero or an empty reference logs the warning and
// changes nothing. The other mount is not hidden here; that takes a call to Deactivatemount.
void MountedAnimal::Activatemount() {
    engine::GameObject* mount = nullptr;
    if (activeAnimal == 1) {
        mount = mountanimal1.get();
    } else if (activeAnimal == 2) {
        mount = mountanimal2.get();
    }
    if (mount == nullptr) {
        engine::LogWarning("MountedAnimal on \"" + name() + "\": no mount for animal " +
                           std::to_string(activeAnimal));
        return;
    }
    mount->SetActive(true);
}

// Ignores activeAnimal, so it still hides the right mount after the number has changed.
void MountedAnimal::Deactivatemount() {
    if (mountanimal1) {
        mountanimal1->SetActive(false);
    }
    if (mountanimal2) {
        mountanimal2->SetActive(false);
    }
}

} // namespace game
