#pragma once
// The host's command channel: command lines sent to the object "AutoAdSettings" by the
// operation Receiver change the store platform, the orientation and the eye-care panel at run
// time. Only the executors of a fixed table run.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/publisher_platform.h"
#include "engine/core/core.h"

namespace game {

// Why an executor refused its values.
struct CmdException {
    std::string message; // empty: no message
};

class ICmdExecutor {
public:
    virtual ~ICmdExecutor() = default;
    virtual std::optional<CmdException> Execute(const std::vector<std::string>& values) = 0;
};

class SetPlatform final : public ICmdExecutor {
public:
    // None: logs the platform. One: the GamePlatform of that exact name.
    std::optional<CmdException> Execute(const std::vector<std::string>& values) override;
};

class SetOrientation final : public ICmdExecutor {
public:
    std::optional<CmdException> Execute(const std::vector<std::string>& values) override;
};

class EyePanel final : public ICmdExecutor {
public:
    std::optional<CmdException> Execute(const std::vector<std::string>& values) override;
};

class CmdManager {
public:
    // Executor name -> executor: SetPlatform, SetOrientation and EyePanel.
    static const std::map<std::string, ICmdExecutor*, std::less<>>& Executors();
    static const std::vector<std::string> Empty;

    // Runs one command line: the executor named before the first space, with the rest split at
    // every single space (empty values kept). A failure is logged as "Invalid token : ..." and
    // returns false.
    static bool Execute(std::string_view token);
};

class AutoAdSettings : public engine::Behaviour {
    TESSERA_TYPE(AutoAdSettings, engine::Behaviour)
public:
    static constexpr const char* kObjectName = "AutoAdSettings";

    bool simulatedIncentive = true; // "模拟激励"; nothing reads it
    int orientation = 0;            // 1 when the screen is at most as wide as high, else 0
    GamePlatform platform = GamePlatform::Hw;

    static AutoAdSettings* Instance();
    // Subscribers of OnRefresh, raised after every command batch. Returns an id for
    // RemoveRefreshListener.
    static int AddRefreshListener(std::function<void()> listener);
    static void RemoveRefreshListener(int id);

    // The eye-care panel's Enabled flag.
    bool EyePanelActive() const { return m_EyePanelEnabled; }
    void SetEyePanelActive(bool enabled) { m_EyePanelEnabled = enabled; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The host's entry: one command a line ("\r" and "\n" both end a line); then OnRefresh.
    void Receiver(const std::string& msg);

private:
    void Refresh();
    bool m_EyePanelEnabled = false;
    int m_RefreshListener = 0;
};

} // namespace game
