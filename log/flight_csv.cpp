/*
 * Builds CSV text from flight samples: the header, then one LF-terminated line per sample in span
 * order, with the time first and then each kFlightQuantities member read through its pointer. All
 * numbers go through std::to_chars, so the C locale never changes them.
 */
#include "flight_csv.h"

#include <array>
#include <charconv>

namespace korvella {

void AppendQuotedField(std::string& out, std::string_view field, char separator) {
    const char special[] = {separator, '"', '\r', '\n'};
    // The separator, a quote, CR or LF forces quoting, and each quote inside is doubled: a"b is
    // written as "a""b".
    if (field.find_first_of(std::string_view(special, sizeof special)) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendExactNumber(std::string& out, double value) {
    std::array<char, 64> buf;
    // Without a format or precision, to_chars gives the shortest text that reads back as exactly
    // this double.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), end);
}

void AppendCsvRow(std::string& out, const FlightSample& s) {
    std::array<char, 16> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), s.time_s);
    out.append(buf.data(), end);
    for (const FlightQuantity& quantity : kFlightQuantities) {
        out += ',';
        AppendExactNumber(out, s.*quantity.member);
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
