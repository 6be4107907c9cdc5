#pragma once
// The records' JSON text, a tool format beside the scene files: one object per record, its
// public members as keys in declaration order, enumerations as numbers, floats in their
// shortest exact form. Writing a record read from a text gives that text again.
//
//     const std::string text = ToJsonText(GameObjectProxy(*barrel));
//     if (std::optional<GameObjectProxy> back = FromJsonText<GameObjectProxy>(text, "barrel"))
//         ...

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"

namespace game {

// References inside records (a mesh filter's mesh) go by content path; anything else is null.
class ProxyRefs : public engine::RefWriter, public engine::RefReader {
public:
    engine::Json Write(const engine::Object* target) override;
    engine::Object* Read(const engine::Json& value, std::string& error) override;
};

template <class Record>
std::string ToJsonText(const Record& record, int indent = 2) {
    ProxyRefs refs;
    return engine::WriteJsonText(engine::WriteOrdered(record, refs), indent);
}

// Parses the text; malformed text gives nothing. Members missing from the text keep their
// defaults; a value that does not fit keeps its default too. Each problem is one warning that
// names `source`.
bool ReadJsonRecord(std::string_view text, std::string_view source,
                    const std::function<bool(const engine::Json&, std::string&)>& read);

template <class Record>
std::optional<Record> FromJsonText(std::string_view text, std::string_view source) {
    Record record;
    ProxyRefs refs;
    const bool parsed =
        ReadJsonRecord(text, source, [&](const engine::Json& json, std::string& error) {
            return engine::FieldCodec<Record>::Read(json, record, refs, error);
        });
    return parsed ? std::optional<Record>(std::move(record)) : std::nullopt;
}

} // namespace game
