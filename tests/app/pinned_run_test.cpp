// Pinned runs: the shipped scenes played headless under their input scripts must end in the same
// state as when their hash was recorded. The dump is brought to a canonical form (objects and
// their fields, the preferences; floats rounded so that their last bits do not count, instance
// numbers left out) and hashed; the hash is compared with tests/data/pinned/<scene>.hash.
//
// A change of behaviour changes the hash. When it is meant, record the new one with
//     TESSERA_PIN_UPDATE=1 build/asan/app/test_app --gtest_filter='PinnedRun.*'
// and say in the commit why the run changed (docs/headless.md).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kUpdateVariable = "TESSERA_PIN_UPDATE";

// A float with six significant digits, and nothing finer than 1e-4: 0.1f and 0.1 give the same
// text, and so do 359.99997 and 360 as angles ("0"). Written as mantissa and exponent so that
// the text itself carries no rounding.
std::string Rounded(double value, bool angle) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    if (angle) {
        value = std::fmod(value, 360.0);
        if (value < 0) {
            value += 360;
        }
        if (value >= 359.9995) {
            value -= 360;
        }
    }
    const double size = std::fabs(value);
    if (size < 5e-5) {
        return "0";
    }
    int exponent = std::max(-4, static_cast<int>(std::floor(std::log10(size))) - 5);
    long long mantissa = std::llround(value / std::pow(10.0, exponent));
    while (mantissa != 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    return std::to_string(mantissa) + "e" + std::to_string(exponent);
}

// The dump with its floats rounded and the instance numbers of engine objects left out: they
// count every object and asset made before, which says nothing about how the run went.
json Canonical(const json& value, bool angles = false) {
    switch (value.type()) {
    case json::value_t::number_float:
        return Rounded(value.get<double>(), angles);
    case json::value_t::array: {
        json out = json::array();
        for (const json& item : value) {
            out.push_back(Canonical(item, angles));
        }
        return out;
    }
    case json::value_t::object: {
        json out = json::object();
        for (const auto& [key, item] : value.items()) {
            if (key != "instance") {
                out[key] = Canonical(item, key == "rotation");
            }
        }
        return out;
    }
    default:
        return value;
    }
}

// FNV-1a, 64 bits, as 16 hex digits.
std::string Hash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

struct PinnedRun {
    const char* scene;
    const char* length; // the command line's --frames or --seconds
    const char* input;  // under tests/data/input
};

std::string ReadFirstWord(const fs::path& file) {
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word;
}

// Plays the run and checks (or, with TESSERA_PIN_UPDATE set, records) the hash of its dump.
void CheckPinnedRun(const PinnedRun& run) {
    const fs::path folder =
        fs::temp_directory_path() /
        ("tessera-pinned-" + std::string(run.scene) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path dump = folder / "dump.json";
    const std::string command = std::string(TESSERA_EXE) + " --headless --content content --data " +
                                (folder / "data").string() + " --scene " + run.scene +
                                " --seed 1 --dt 0.02 " + run.length + " --input tests/data/input/" +
                                run.input + " --dump " + dump.string() + " --log " +
                                (folder / "run.log").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dump);
    ASSERT_TRUE(in) << "no dump written";
    const json state = json::parse(in);
    json pinned = Canonical(state);
    pinned.erase("time"); // the frames and their length say it
    pinned.erase("realtime");
    const std::string text = pinned.dump(1);
    const std::string actual = Hash(text);
    fs::remove_all(folder);

    const fs::path expectedFile =
        fs::path("tests/data/pinned") / (std::string(run.scene) + ".hash");
    if (const char* update = std::getenv(kUpdateVariable); update && *update) {
        std::ofstream out(expectedFile);
        out << actual << "\n";
        ASSERT_TRUE(out) << "could not write " << expectedFile;
        std::printf("%s: recorded %s in %s\n", run.scene, actual.c_str(),
                    expectedFile.string().c_str());
        return;
    }
    const std::string expected = ReadFirstWord(expectedFile);
    if (actual == expected) {
        return;
    }
    // Kept for a look at what changed: compare it with the same file written on the commit
    // before.
    const fs::path kept = fs::temp_directory_path() /
                          ("tessera-pinned-" + std::string(run.scene) + "-" + actual + ".json");
    std::ofstream(kept) << text;
    ADD_FAILURE() << "The pinned " << run.scene << " run changed: its hash is " << actual << ", "
                  << expectedFile.string() << " holds " << (expected.empty() ? "nothing" : expected)
                  << ".\n"
                  << "Its canonical dump is in " << kept.string() << ".\n"
                  << "If the change is meant, record the new hash with\n    " << kUpdateVariable
                  << "=1 build/asan/app/test_app --gtest_filter='PinnedRun.*'\n"
                  << "and say in the commit why the run changed.";
}

TEST(PinnedRun, TestRangeWalkthrough) {
    CheckPinnedRun({"TestRange", "--frames 720", "test_range_walkthrough.json"});
}

TEST(PinnedRun, Level1StepIntoTheOpen) {
    CheckPinnedRun({"Level1", "--seconds 20", "level1_step_into_the_open.json"});
}

} // namespace
