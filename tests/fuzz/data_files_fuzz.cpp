// Feeds arbitrary bytes to the readers of the game's JSON files in the data folder, as a
// record of every field kind and as an array of such records.

#include "core/file_data.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

struct Entry {
    std::string name;
    int count = 0;
    float amount = 0;
    bool flag = false;
    engine::Vector3 position;
    engine::Color tint;
    std::vector<int> numbers;
    static void Reflect(engine::TypeBuilder<Entry>& t) {
        t.Field("name", &Entry::name);
        t.Field("count", &Entry::count);
        t.Field("amount", &Entry::amount);
        t.Field("flag", &Entry::flag);
        t.Field("position", &Entry::position);
        t.Field("tint", &Entry::tint);
        t.Field("numbers", &Entry::numbers);
    }
};

struct Record {
    Entry entry;
    std::vector<Entry> entries;
    static void Reflect(engine::TypeBuilder<Record>& t) {
        t.Field("entry", &Record::entry);
        t.Field("entries", &Record::entries);
    }
};

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Context context(fuzz::Options());
    engine::DataFiles().WriteText("fuzz/value.json", fuzz::Text(data, size));
    const game::FileData files("fuzz");
    (void)files.Load<fuzz::Record>("value");
    (void)files.LoadArray<fuzz::Entry>("value");
    return 0;
}
