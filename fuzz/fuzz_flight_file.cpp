// Fuzz target: a flight file's bytes, as a user may hand any file to the window, flightlog or
// Python. Beyond "never crashes, hangs or grows without bound", a file that reads has a fault-free
// form: written again it reads back as the same flight and writes the same bytes, and a refused
// one says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "flight_file.h"
#include "fuzz_check.h"

using korvella::fuzz::Printable;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = korvella::ParseFlightFile(bytes, "f.korvella");
    if (!read.flight) {
        FUZZ_CHECK(!read.problem.empty(), Printable(bytes));
        return 0;
    }
    const std::string written = korvella::FlightFileBytes(*read.flight);
    const auto again = korvella::ParseFlightFile(written, "f.korvella");
    FUZZ_CHECK(again.flight.has_value(), Printable(bytes) + " -> " + Printable(written));
    FUZZ_CHECK(korvella::FlightFileBytes(*again.flight) == written, Printable(bytes));
    return 0;
}
