// Feeds arbitrary composite and numeric format strings ("{0:N2}", "{1,-8:0.00#}") to the text
// formatter, with numbers of every kind and size.

#include <limits>

#include "engine/base/format.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view pattern = fuzz::Text(data, size);
    (void)engine::StringFormat(pattern, 12345, -0.5, 3e38f, "text", -2147483647 - 1,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 18446744073709551615ull,
                               5e-324, true);
    // The same text as the format of one number, as "{0:<text>}".
    const std::string item = "{0:" + std::string(pattern) + "}";
    (void)engine::StringFormat(item, 1234.5678);
    (void)engine::StringFormat(item, -42);
    return 0;
}
