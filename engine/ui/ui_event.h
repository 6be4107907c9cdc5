#pragma once
// Widget events (a button's onClick, a slider's onValueChanged): a list of calls written in the
// scene file, each naming a target object, one of its registered operations and an optional
// argument, plus listeners that code adds at run time.
//
// In a scene file the event is a list:
//
//     "onClick": [ { "target": { "id": 12 }, "operation": "StartGame" },
//                  { "target": { "id": 20 }, "operation": "SetActive", "mode": "Bool",
//                    "boolArgument": false } ]
//
// A call on a component runs that component's operation (see TESSERA_REFLECT's t.Operation); a
// call on a game object sends the operation to every component of it (SendMessage), except
// "SetActive", which sets the object's active flag.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/types.h"

namespace engine {

// Which argument a written call passes: the event's own value (Dynamic: the slider's value, the
// toggle's state), none, or the one stored with the call.
TESSERA_ENUM(UIEventArgument, int, Dynamic, None, Bool, Int, Float, Text, Object)

struct UIEventCall {
    Ref<Object> target;    // a component or a game object
    std::string operation; // a registered operation of the target's type
    UIEventArgument mode = UIEventArgument::Dynamic;
    bool boolArgument = false;
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    Ref<Object> objectArgument;

    static void Reflect(TypeBuilder<UIEventCall>& t);
};

namespace detail {
// Runs one written call; `value` is the event's own argument. Problems are logged, never thrown.
void InvokeUIEventCall(const UIEventCall& call, const MessageArg& value);

template <class T>
MessageArg ToMessageArg(const T& value) {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                  std::is_same_v<D, std::string>) {
        return MessageArg(value);
    } else if constexpr (std::is_enum_v<D>) {
        return MessageArg(static_cast<int>(value));
    } else if constexpr (std::is_pointer_v<D>) {
        return MessageArg(static_cast<Object*>(value));
    } else {
        static_assert(std::is_same_v<D, void>, "event arguments are bool, int, float, text or T*");
        return {};
    }
}
} // namespace detail

template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "widget events carry no argument or one");

public:
    using Listener = std::function<void(Args...)>;

    // Adds a run-time listener, called after the written calls. The id removes it again.
    int AddListener(Listener listener) {
        const int id = ++lastId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    // Removes the run-time listeners; the written calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // The written calls, then the listeners, in the order they were added. A listener added or
    // removed while the event runs takes effect at the next Invoke.
    void Invoke(Args... args) const {
        MessageArg value;
        if constexpr (sizeof...(Args) == 1) {
            value = detail::ToMessageArg(args...);
        }
        const std::vector<UIEventCall> calls = persistentCalls;
        for (const UIEventCall& call : calls) {
            detail::InvokeUIEventCall(call, value);
        }
        const std::vector<Entry> listeners = listeners_;
        for (const Entry& entry : listeners) {
            entry.listener(args...);
        }
    }

    int GetPersistentEventCount() const { return static_cast<int>(persistentCalls.size()); }
    void AddPersistentCall(Object* target, std::string operation,
                           UIEventArgument mode = UIEventArgument::Dynamic) {
        UIEventCall call;
        call.target = target;
        call.operation = std::move(operation);
        call.mode = mode;
        persistentCalls.push_back(std::move(call));
    }

    // What the scene file wrote; run by Invoke before the listeners.
    std::vector<UIEventCall> persistentCalls;

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

// A widget event is written as its list of calls; run-time listeners are not written.
template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static constexpr FieldKind kind = FieldKind::List;
    static std::string TypeName() { return "UIEvent"; }
    static Json Write(const UIEvent<Args...>& v, RefWriter& writer) {
        return FieldCodec<std::vector<UIEventCall>>::Write(v.persistentCalls, writer);
    }
    static bool Read(const Json& j, UIEvent<Args...>& v, RefReader& reader, std::string& error) {
        return FieldCodec<std::vector<UIEventCall>>::Read(j, v.persistentCalls, reader, error);
    }
    static bool Copy(UIEvent<Args...>& to, const UIEvent<Args...>& from, const CloneMap& clones) {
        return CopyValue(to.persistentCalls, from.persistentCalls, clones);
    }
};

} // namespace engine
