// Reading flights to lay over the plot: see plot_overlay.h.
#include "plot_overlay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "flight_file.h"
#include "flight_record.h"
#include "fly_flight.h"
#include "plot_values.h"

namespace korvella {
namespace {

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// A field is quoted in a reason only this far.
constexpr std::size_t kQuotedField = 40;

FlightSample GapSample(int second) {
    FlightSample s;
    s.time_s = second;
    for (const FlightQuantity& q : kFlightQuantities) s.*q.member = kGap;
    return s;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether a line holds nothing but blanks and these separators: a spreadsheet's empty row.
bool HoldsNothing(std::string_view line, std::string_view separators) {
    for (const char c : line) {
        if (!IsBlank(c) && separators.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// ';' when the header holds one outside quotes: a spreadsheet's export where ',' is the decimal
// separator.
char SeparatorOf(std::string_view header) {
    bool quoted = false;
    for (const char c : header) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) return ';';
    }
    return ',';
}

// The fields of one line, split at the separator; a field in double quotes may hold the
// separator and doubled quotes (the long form's label). Returns false on an unterminated quote.
bool SplitLine(std::string_view line, char separator, std::vector<std::string>& fields) {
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
        } else if (c == separator) {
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

// A field as a reason quotes it: cut short after kQuotedField bytes, never inside a character.
std::string Quoted(std::string_view field) {
    if (field.size() <= kQuotedField) return std::string(field);
    std::size_t end = kQuotedField;
    while (end > 0 && (static_cast<unsigned char>(field[end]) & 0xC0) == 0x80) --end;
    return std::string(field.substr(0, end)) + "…";
}

// A number as flightlog writes it, whatever the C library's locale; with a decimal comma where
// the file's separator leaves the comma free. The fault otherwise: not a number, or out of range.
struct NumberRead {
    double value = 0;
    std::optional<OverlayFault> fault;
};

NumberRead ReadNumber(std::string_view text, bool decimalComma, std::string& scratch) {
    if (decimalComma && text.find(',') != std::string_view::npos) {
        scratch.assign(text);
        std::replace(scratch.begin(), scratch.end(), ',', '.');
        text = scratch;
    }
    NumberRead read;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), read.value);
    if (ec == std::errc::result_out_of_range) {
        read.fault = OverlayFault::kOutOfRange;
    } else if (ec != std::errc() || end != text.data() + text.size()) {
        read.fault = OverlayFault::kNotANumber;
    }
    return read;
}

OverlayRead Refuse(OverlayFault fault, std::initializer_list<std::string> values) {
    OverlayRead read;
    read.reason = OverlayReason(fault, values);
    return read;
}

std::string FileName(const std::filesystem::path& path) {
    return path.filename().string();
}

std::string Megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20);
}

}  // namespace

OverlayRead ParseOverlayCsv(std::string_view bytes, std::string_view called) {
    const std::string name(called);
    if (bytes.size() > kMaxOverlayCsvBytes) {
        return Refuse(OverlayFault::kTooLarge, {name, Megabytes(kMaxOverlayCsvBytes)});
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<std::string> fields;
    std::string scratch;  // a number with its decimal comma made a point
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    // Column positions: time_s, the flight number of the long form, each quantity's.
    std::optional<std::size_t> timeColumn;
    std::optional<std::size_t> flightColumn;
    std::array<std::optional<std::size_t>, kFlightQuantities.size()> columns{};
    std::size_t header = 0;
    std::size_t headerFields = 0;
    char separator = ',';
    std::vector<FlightSample> rows;
    std::optional<std::string> flight;  // the long form's flight being read
    bool anyQuantity = false;
    while (at < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        ++lineNumber;
        const auto line = [lineNumber] { return std::to_string(lineNumber); };
        if (end - at > kMaxOverlayLineBytes) {
            return Refuse(OverlayFault::kLineTooLong,
                          {name, line(), std::to_string(kMaxOverlayLineBytes)});
        }
        const std::string_view text = Trimmed(bytes.substr(at, end - at));
        at = end + 1;
        if (header == 0) {
            if (HoldsNothing(text, ",;")) continue;
            separator = SeparatorOf(text);
        } else if (HoldsNothing(text, std::string_view(&separator, 1))) {
            continue;
        }
        if (!SplitLine(text, separator, fields)) {
            return Refuse(OverlayFault::kOpenQuote, {name, line()});
        }
        if (header == 0) {
            header = lineNumber;
            headerFields = fields.size();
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
                    return Refuse(OverlayFault::kColumnTwice, {name, line(), std::string(column)});
                }
            }
            if (!timeColumn) return Refuse(OverlayFault::kNoTimeColumn, {name, line()});
            if (!anyQuantity) return Refuse(OverlayFault::kNoQuantityColumn, {name, line()});
            continue;
        }
        // A row of another width would put its values under the wrong columns: a decimal comma
        // between commas splits a number in two.
        if (fields.size() != headerFields) {
            return Refuse(OverlayFault::kFieldCount, {name, line(), std::to_string(fields.size()),
                                                      std::to_string(headerFields)});
        }
        if (flightColumn) {
            // The long form: a new flight's rows replace the one before, so the last one stays.
            if (!flight || *flight != fields[*flightColumn]) {
                flight = fields[*flightColumn];
                rows.clear();
            }
        }
        const bool decimalComma = separator == ';';
        const std::string_view timeText = fields[*timeColumn];
        if (timeText.empty()) return Refuse(OverlayFault::kNoTime, {name, line()});
        const NumberRead time = ReadNumber(timeText, decimalComma, scratch);
        if (time.fault) {
            return Refuse(*time.fault, {name, line(), std::string(kTimeColumn), Quoted(timeText)});
        }
        const double rounded = std::round(time.value);
        if (!(rounded >= 0 && rounded <= kLastSecond)) {
            return Refuse(OverlayFault::kTimeRange, {name, line(), std::to_string(kLastSecond)});
        }
        const int second = static_cast<int>(rounded);
        if (!rows.empty() && second <= rows.back().time_s) {
            return Refuse(OverlayFault::kTimeNotIncreasing, {name, line()});
        }
        FlightSample sample = GapSample(second);
        for (std::size_t q = 0; q < kFlightQuantities.size(); ++q) {
            if (!columns[q] || fields[*columns[q]].empty()) continue;
            const std::string_view valueText = fields[*columns[q]];
            const NumberRead value = ReadNumber(valueText, decimalComma, scratch);
            if (value.fault) {
                return Refuse(*value.fault, {name, line(), std::string(kFlightQuantities[q].column),
                                             Quoted(valueText)});
            }
            sample.*kFlightQuantities[q].member = value.value;
        }
        rows.push_back(sample);
    }
    if (header == 0) return Refuse(OverlayFault::kEmpty, {name});
    if (rows.empty()) return Refuse(OverlayFault::kNoRows, {name});

    PlotOverlay overlay;
    overlay.label = name;
    overlay.measured = true;
    // The launch point is second 0: the file's own when it has one, else a gap, which
    // SummarizeOverlay passes over as it passes over every second the file leaves out.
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

namespace {

// The CSV's bytes from a regular file, bounded however the file changes while it is read.
OverlayRead ReadCsvFile(const std::filesystem::path& path, const std::string& name) {
    // Not blocking, so that opening a pipe no one writes to returns at once, to be refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT) return Refuse(OverlayFault::kNoSuchFile, {name});
        if (error == EACCES || error == EPERM) return Refuse(OverlayFault::kNoPermission, {name});
        return Refuse(OverlayFault::kCannotOpen, {name, std::generic_category().message(error)});
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Refuse(OverlayFault::kCannotRead, {name, std::generic_category().message(errno)});
    }
    if (S_ISDIR(info.st_mode)) return Refuse(OverlayFault::kFolder, {name});
    if (!S_ISREG(info.st_mode)) return Refuse(OverlayFault::kNotAFile, {name});
    const auto tooLarge = [&name] {
        return Refuse(OverlayFault::kTooLarge, {name, Megabytes(kMaxOverlayCsvBytes)});
    };
    if (static_cast<std::uint64_t>(info.st_size) > kMaxOverlayCsvBytes) return tooLarge();
    // One byte past the limit tells a file that grew beyond it since.
    std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > kMaxOverlayCsvBytes) return tooLarge();
            bytes.resize(std::min(bytes.size() * 2, kMaxOverlayCsvBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Refuse(OverlayFault::kCannotRead,
                          {name, std::generic_category().message(errno)});
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > kMaxOverlayCsvBytes) return tooLarge();
    bytes.resize(filled);
    return ParseOverlayCsv(bytes, name);
}

}  // namespace

OverlayRead ReadOverlayFile(const std::filesystem::path& path, std::optional<int> seconds) {
    const std::string name = FileName(path);
    if (path.extension() == kFlightFileExtension) {
        const FlightFileRead file = LoadFlightFile(path, name);
        // The flight file reader's own reason, which the window words as it words an opened file's.
        if (!file.flight) return OverlayRead{.overlay = std::nullopt, .reason = file.reason};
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
    return ReadCsvFile(path, name);
}

FlightSummary SummarizeOverlay(const PlotOverlay& overlay) {
    const FlightRecord& record = overlay.run.record;
    if (!overlay.measured) return Summarize(record.launch(), record.seconds());
    FlightSummary summary;
    summary.peak_altitude_m = kGap;
    bool peaked = false;
    std::optional<int> last;
    for (std::size_t second = 0; second < overlay.given.size(); ++second) {
        if (!overlay.given[second]) continue;
        const FlightSample& row = SampleAt(overlay.run, static_cast<int>(second));
        last = row.time_s;
        const double altitude = row.altitude_m;
        if (std::isnan(altitude)) continue;
        if (!peaked || altitude > summary.peak_altitude_m) {
            peaked = true;
            summary.peak_altitude_m = altitude;
            summary.peak_time_s = row.time_s;
            // As for a simulated flight, a landing counts only after the highest point.
            summary.landing_time_s.reset();
            summary.landing_distance_m.reset();
        } else if (!summary.landing_time_s && altitude <= 0) {
            summary.landing_time_s = row.time_s;
            summary.landing_distance_m = row.distance_m;
        }
    }
    const FlightSample& end = last ? SampleAt(overlay.run, *last) : record.launch();
    summary.seconds = end.time_s;
    summary.final_altitude_m = end.altitude_m;
    summary.final_distance_m = end.distance_m;
    summary.final_volume_l = end.volume_l;
    return summary;
}

}  // namespace korvella
