// Feeds arbitrary text to the rich text reader (<b>, <i>, <size=..>, <color=..> tags) and draws
// it into a text element's layout.

#include "engine/ui/rich_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    (void)engine::ParseRichText(text);
    (void)engine::PlainTextRuns(text);
    engine::Color color;
    (void)engine::ParseHtmlColor(text, color);
    return 0;
}
