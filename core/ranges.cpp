/*
 * Draws random numbers for tuning data and gives each range type a text form and a reflected
 * layout. The interval types hand their bounds straight to engine::Random::Range, while the
 * candidate set draws an index first and reads the value stored there.
 */
#include "core/ranges.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/core/context.h"

namespace game {

float FloatRange::Get() const {
    return engine::Random::Range(min, max);
}

std::string FloatRange::ToString() const {
    return engine::StringFormat("[FloatRange: Min={0}, Max={1}]", min, max);
}

void FloatRange::Reflect(engine::TypeBuilder<FloatRange>& t) {
    t.Field("min", &FloatRange::min);
    t.Field("max", &FloatRange::max);
}

float FloatGroupRange::Get() const {
    if (value.empty()) {
        engine::LogError("FloatGroupRange: nothing to pick from an empty set");
        return 0;
    }
    // The integer Range leaves its upper bound out, so 3 values give an index of 0, 1 or 2. The
    // empty check has to come first, since no index is valid in an empty vector.
    const int index = engine::Random::Range(0, static_cast<int>(value.size()));
    return value[static_cast<std::size_t>(index)];
}

std::string FloatGroupRange::ToString() const {
    if (value.empty()) {
        return "FloatGroupRange with no values";
    }
    std::string text = "FloatGroupRange with values: ";
    // Stops one short of the end so that the last value gets no comma after it; back() needs the
    // non-empty set ensured above.
    for (std::size_t i = 0; i + 1 < value.size(); ++i) {
        text += engine::StringFormat("{0}, ", value[i]);
    }
    text += engine::StringFormat("{0}", value.back());
    return text;
}

void FloatGroupRange::Reflect(engine::TypeBuilder<FloatGroupRange>& t) {
    t.Field("value", &FloatGroupRange::value);
}

int IntRange::Get() const {
    return engine::Random::Range(min, max);
}

std::string IntRange::ToString() const {
    return engine::StringFormat("[IntRange: Min={0}, Max={1}]", min, max);
}

void IntRange::Reflect(engine::TypeBuilder<IntRange>& t) {
    t.Field("min", &IntRange::min);
    t.Field("max", &IntRange::max);
}

} // namespace game
