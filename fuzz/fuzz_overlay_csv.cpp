// Fuzz target: a measured flight's CSV, as a user lays any file over the plot. A file read has
// its seconds within the model's counter, one sample a second from 0, and a refused one says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "flight_model.h"
#include "fuzz_check.h"
#include "plot_overlay.h"

using korvella::fuzz::Printable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = korvella::ParseOverlayCsv(bytes, "f.csv");
    if (!read.overlay) {
        FUZZ_CHECK(read.reason && !read.reason.English().empty(), Printable(bytes));
        return 0;
    }
    const auto& record = read.overlay->run.record;
    const auto seconds = record.seconds();
    FUZZ_CHECK(record.launch().time_s == 0, Printable(bytes));
    FUZZ_CHECK(seconds.size() <= static_cast<std::size_t>(korvella::kLastSecond), Printable(bytes));
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        FUZZ_CHECK(seconds[i].time_s == static_cast<int>(i) + 1, Printable(bytes));
    }
    FUZZ_CHECK(read.overlay->given.size() == seconds.size() + 1, Printable(bytes));
    return 0;
}
