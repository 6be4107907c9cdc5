#pragma once
// A closed registry of entries that code makes under a name (factories of plain classes, static
// operations), filled from static initialisers the way component types register:
//
//     using ShapeFactory = std::unique_ptr<Shape> (*)();
//     static const NamedRegistration<ShapeFactory> kBox("Box", [] { return MakeBox(); });
//     if (const ShapeFactory* make = NamedRegistry<ShapeFactory>::Find("Box")) { ... }
//
// Entries are code, not state: they are kept outside the contexts and never change after start.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/base/log.h"

namespace engine {

template <class Entry>
class NamedRegistry {
public:
    // False, keeping the first entry and logging an error, when the name is taken.
    static bool Add(std::string name, Entry entry) {
        auto [it, added] = Entries().try_emplace(std::move(name), std::move(entry));
        if (!added) {
            LogError("Registered twice: " + it->first);
        }
        return added;
    }
    // The entry of that name (exact, case-sensitive); nullptr when there is none. Valid for the
    // life of the program.
    static const Entry* Find(std::string_view name) {
        const auto& entries = Entries();
        const auto it = entries.find(name);
        return it == entries.end() ? nullptr : &it->second;
    }

private:
    static std::map<std::string, Entry, std::less<>>& Entries() {
        static std::map<std::string, Entry, std::less<>> entries;
        return entries;
    }
};

template <class Entry>
struct NamedRegistration {
    NamedRegistration(std::string name, Entry entry) {
        NamedRegistry<Entry>::Add(std::move(name), std::move(entry));
    }
};

} // namespace engine
