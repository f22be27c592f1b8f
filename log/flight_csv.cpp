#include "flight_csv.h"

#include <array>
#include <charconv>

namespace korvella {

void AppendExactNumber(std::string& out, double value) {
    std::array<char, 64> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

void AppendCsvRow(std::string& out, const FlightSample& s) {
    std::array<char, 16> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), s.time_s);
    out.append(buf.data(), end);
    for (const double v : {s.altitude_m, s.pressure_Pa, s.temperature_C, s.volume_l, s.lift_g,
                           s.vertical_speed_m_s, s.horizontal_speed_m_s, s.distance_m}) {
        out += ',';
        AppendExactNumber(out, v);
    }
    out += '\n';
}

std::string CsvText(std::span<const FlightSample> seconds) {
    std::string out(kCsvHeader);
    out.reserve(kCsvHeader.size() + seconds.size() * 160);
    for (const FlightSample& second : seconds) AppendCsvRow(out, second);
    return out;
}

}  // namespace korvella
