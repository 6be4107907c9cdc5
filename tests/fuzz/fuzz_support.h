#pragma once
// What every fuzz target shares: a quiet log, a fresh engine context per input over the game's
// content (run from the repository root), and a content folder of its own for targets whose
// input is a content file. Each target must log what is wrong with its input and go on: never
// crash, throw or hang.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/base/log.h"
#include "engine/core/context.h"

namespace fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process under the temporary folder, made on first use and removed when the
// fuzzer exits (its links into content/ are removed, never followed). The fuzzer may stop a
// process in the middle of an input, so nothing depends on it being empty.
inline const std::filesystem::path& ScratchFolder() {
    struct Folder {
        Folder()
            : path(std::filesystem::temp_directory_path() /
                   ("tessera-fuzz-" + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path / "data");
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

// A content folder that sees everything in content/ (each entry linked) and can take one more
// file: an input written there is read the way the game reads its own content.
inline const std::filesystem::path& ScratchContent() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = ScratchFolder() / "content";
        std::filesystem::create_directories(made);
        const std::filesystem::path real = std::filesystem::absolute("content");
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(real, ignored)) {
            std::filesystem::create_symlink(entry.path(), made / entry.path().filename(), ignored);
        }
        return made;
    }();
    return folder;
}

// Replaces `name` in the scratch content with the input (a real file, never the link).
inline void WriteContentFile(std::string_view name, std::string_view bytes) {
    const std::filesystem::path file = ScratchContent() / name;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline engine::ContextOptions Options(std::filesystem::path contentRoot = "content") {
    static const bool quiet = [] {
        engine::SetConsoleLogging(false);
        return true;
    }();
    (void)quiet;
    engine::ContextOptions options;
    options.contentRoot = contentRoot.string();
    options.dataFolder = (ScratchFolder() / "data").string();
    return options;
}

} // namespace fuzz
