// Reading flights to lay over the plot: see plot_overlay.h.
#include "plot_overlay.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "flight_file.h"
#include "flight_record.h"
#include "fly_flight.h"

namespace korvella {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

FlightSample GapSample(int second) {
    FlightSample s;
    s.time_s = second;
    for (const FlightQuantity& q : kFlightQuantities) s.*q.member = kGap;
    return s;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The fields of one line, split at commas; a field in double quotes may hold commas and doubled
// quotes (the long form's label). Returns false on an unterminated quote.
bool SplitLine(std::string_view line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back(Trimmed(field));
            field.clear();
        } else {
            field += c;
        }
    }
    if (quoted) return false;
    fields.emplace_back(Trimmed(field));
    return true;
}

// A number as flightlog writes it, whatever the C library's locale; why not, otherwise.
std::optional<double> ReadNumber(std::string_view text, std::string& why) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        why = "the number \"" + std::string(text) + "\" is out of range";
        return std::nullopt;
    }
    if (ec != std::errc() || end != text.data() + text.size()) {
        why = "\"" + std::string(text.substr(0, 40)) + "\" is not a number";
        return std::nullopt;
    }
    return value;
}

OverlayRead Refuse(std::string_view name, std::size_t line, const std::string& why) {
    OverlayRead read;
    read.problem = std::string(name);
    if (line > 0) read.problem += ", line " + std::to_string(line);
    read.problem += ": " + why;
    return read;
}

std::string FileName(const std::filesystem::path& path) {
    return path.filename().string();
}

}  // namespace

OverlayRead ParseOverlayCsv(std::string_view bytes, std::string_view name) {
    if (bytes.size() > kMaxOverlayCsvBytes) {
        return Refuse(name, 0, "larger than " + std::to_string(kMaxOverlayCsvBytes >> 20) + " MB");
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<std::string> fields;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    // Column positions: time_s, the flight number of the long form, each quantity's.
    std::optional<std::size_t> timeColumn;
    std::optional<std::size_t> flightColumn;
    std::array<std::optional<std::size_t>, kFlightQuantities.size()> columns{};
    std::size_t header = 0;
    std::vector<FlightSample> rows;
    std::optional<std::string> flight;  // the long form's flight being read
    bool anyQuantity = false;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        ++lineNumber;
        if (end - at > kMaxOverlayLineBytes) {
            return Refuse(
                name, lineNumber,
                "the line is longer than " + std::to_string(kMaxOverlayLineBytes) + " bytes");
        }
        const std::string_view line = Trimmed(bytes.substr(at, end - at));
        at = end + 1;
        if (line.empty()) continue;
        if (!SplitLine(line, fields)) return Refuse(name, lineNumber, "a quote is not closed");
        if (header == 0) {
            header = lineNumber;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const std::string_view column = fields[i];
                const auto taken = [&](std::optional<std::size_t>& slot) -> bool {
                    if (slot) return false;
                    slot = i;
                    return true;
                };
                bool fresh = true;
                if (column == kTimeColumn) fresh = taken(timeColumn);
                if (column == "flight") fresh = taken(flightColumn);
                for (std::size_t q = 0; q < kFlightQuantities.size(); ++q) {
                    if (column == kFlightQuantities[q].column) {
                        fresh = taken(columns[q]);
                        anyQuantity = true;
                    }
                }
                if (!fresh) {
                    return Refuse(name, lineNumber,
                                  "the column " + std::string(column) + " appears twice");
                }
            }
            if (!timeColumn) return Refuse(name, lineNumber, "no time_s column");
            if (!anyQuantity) {
                return Refuse(name, lineNumber, "no column of a quantity (altitude_m, ...)");
            }
            continue;
        }
        if (fields.size() <= *timeColumn) {
            return Refuse(name, lineNumber, "the row has no time_s value");
        }
        if (flightColumn && *flightColumn < fields.size()) {
            // The long form: a new flight's rows replace the one before, so the last one stays.
            if (!flight || *flight != fields[*flightColumn]) {
                flight = fields[*flightColumn];
                rows.clear();
            }
        }
        std::string why;
        const std::optional<double> time = ReadNumber(fields[*timeColumn], why);
        if (!time) return Refuse(name, lineNumber, "time_s: " + why);
        const double rounded = std::round(*time);
        if (!(rounded >= 0 && rounded <= kLastSecond)) {
            return Refuse(name, lineNumber,
                          "time_s must lie between 0 and " + std::to_string(kLastSecond));
        }
        const int second = static_cast<int>(rounded);
        if (!rows.empty() && second <= rows.back().time_s) {
            return Refuse(name, lineNumber, "time_s does not increase");
        }
        FlightSample sample = GapSample(second);
        for (std::size_t q = 0; q < kFlightQuantities.size(); ++q) {
            if (!columns[q] || *columns[q] >= fields.size() || fields[*columns[q]].empty()) {
                continue;
            }
            const std::optional<double> value = ReadNumber(fields[*columns[q]], why);
            if (!value) {
                return Refuse(name, lineNumber,
                              std::string(kFlightQuantities[q].column) + ": " + why);
            }
            sample.*kFlightQuantities[q].member = *value;
        }
        rows.push_back(sample);
    }
    if (header == 0) return Refuse(name, 0, "the file is empty");
    if (rows.empty()) return Refuse(name, 0, "no rows below the header");

    PlotOverlay overlay;
    overlay.label = std::string(name);
    overlay.measured = true;
    // The launch point is second 0: the file's own when it has one, else a gap.
    std::size_t next = 0;
    overlay.given.assign(static_cast<std::size_t>(rows.back().time_s) + 1, false);
    for (const FlightSample& row : rows) overlay.given[static_cast<std::size_t>(row.time_s)] = true;
    if (rows.front().time_s == 0) {
        overlay.run.record.StartFrom(rows.front());
        next = 1;
    } else {
        overlay.run.record.StartFrom(GapSample(0));
    }
    int expected = 1;
    for (; next < rows.size(); ++next) {
        // Seconds the file leaves out are gaps, so that the record stays one sample a second.
        for (; expected < rows[next].time_s; ++expected) {
            overlay.run.record.Add(GapSample(expected));
        }
        overlay.run.record.Add(rows[next]);
        expected = rows[next].time_s + 1;
    }
    OverlayRead read;
    read.overlay = std::move(overlay);
    return read;
}

OverlayRead ReadOverlayFile(const std::filesystem::path& path, std::optional<int> seconds) {
    const std::string name = FileName(path);
    if (path.extension() == kFlightFileExtension) {
        const FlightFileRead file = LoadFlightFile(path, name);
        if (!file.flight) {
            OverlayRead refused;
            refused.problem = file.problem;
            return refused;
        }
        PlotOverlay overlay;
        overlay.label = file.flight->title.value_or(name);
        overlay.measured = false;
        overlay.run.inputs = InputsOf(*file.flight);
        FlightRun& run = overlay.run;
        const FlightEnd end = FlyFlight(
            run.inputs, seconds.value_or(kLastSecond),
            [&run](const FlightState& state, double vh) {
                run.record.Add(SampleAfterStep(state, vh));
            },
            [&run](const FlightState& state) { run.record.Start(state); });
        run.refusedBy = end.refusedBy;
        OverlayRead read;
        read.overlay = std::move(overlay);
        return read;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return Refuse(name, 0, error.message());
    if (size > kMaxOverlayCsvBytes) {
        return Refuse(name, 0, "larger than " + std::to_string(kMaxOverlayCsvBytes >> 20) + " MB");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return Refuse(name, 0, "cannot be opened");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return Refuse(name, 0, "cannot be read");
    return ParseOverlayCsv(bytes, name);
}

}  // namespace korvella
