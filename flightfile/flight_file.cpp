// Parsing is nlohmann's; this file adds the bounds (size, depth, each key once), the line and
// column of a syntax error, and the meaning of each key.
#include "flight_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "readers.h"

namespace korvella {

namespace {

using Json = nlohmann::ordered_json;

// A fault found while parsing, thrown out of nlohmann's callback.
struct Refusal {
    std::string fault;
};

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string InputNames() {
    std::string names;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (i > 0) names += i + 1 == kLaunchInputs.size() ? " and " : ", ";
        names += kLaunchInputs[i].column;
    }
    return names;
}

// The line and column, both from 1, of the character at `offset`; columns count characters of
// UTF-8, as an editor shows them.
std::string LineAndColumn(std::string_view bytes, std::size_t offset) {
    offset = std::min(offset, bytes.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// nlohmann's own words for a syntax error, without its prefix and its own position.
std::string SyntaxDetail(const std::string& what) {
    const std::size_t syntax = what.find("syntax error");
    std::string detail = syntax == std::string::npos ? what : what.substr(syntax);
    // "syntax error while parsing value - invalid literal; last read: 'x'"
    if (const std::size_t dash = detail.find(" - "); dash != std::string::npos) {
        detail = detail.substr(dash + 3);
    }
    return detail;
}

// Walks the parse to hold nesting and keys to their bounds before any of it is kept.
class ParseGuard {
  public:
    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                keys_.emplace_back();
                [[fallthrough]];
            case Json::parse_event_t::array_start:
                if (++depth_ > kMaxFlightFileDepth) {
                    throw Refusal{"nested deeper than " + std::to_string(kMaxFlightFileDepth) +
                                  " levels"};
                }
                break;
            case Json::parse_event_t::object_end:
                keys_.pop_back();
                [[fallthrough]];
            case Json::parse_event_t::array_end:
                --depth_;
                break;
            case Json::parse_event_t::key: {
                const auto& key = parsed.get_ref<const std::string&>();
                std::vector<std::string>& seen = keys_.back();
                if (std::ranges::find(seen, key) != seen.end()) {
                    throw Refusal{"the key " + Quoted(key) + " appears twice in one object"};
                }
                seen.push_back(key);
                break;
            }
            case Json::parse_event_t::value:
                break;
        }
        return true;
    }

  private:
    int depth_ = 0;
    std::vector<std::vector<std::string>> keys_;
};

// A text, or a JSON number written as the shortest text that reads back as it.
std::optional<std::string> TextOrNumber(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    std::array<char, 32> buffer;
    std::to_chars_result written{};
    if (value.is_number_unsigned()) {
        written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.get<double>());
    } else {
        return std::nullopt;
    }
    return std::string(buffer.data(), written.ptr);
}

std::optional<std::string> OptionalText(const Json& document, const char* key) {
    const auto found = document.find(key);
    if (found == document.end()) return std::nullopt;
    if (!found->is_string()) throw Refusal{Quoted(key) + " must be a text"};
    return found->get<std::string>();
}

std::uint64_t WholeNumber(const Json& object, const char* key, std::uint64_t high,
                          const std::string& range) {
    const auto found = object.find(key);
    if (found == object.end()) throw Refusal{"\"spread\" has no " + Quoted(key)};
    if (!found->is_number_unsigned() || found->get<std::uint64_t>() > high) {
        throw Refusal{"\"spread\"'s " + Quoted(key) + " must be a whole number from 0 to " + range};
    }
    return found->get<std::uint64_t>();
}

FlightSpread SpreadOf(const Json& value) {
    if (!value.is_object()) throw Refusal{"\"spread\" must be an object: n, seed and vary"};
    FlightSpread spread;
    spread.n = WholeNumber(value, "n", kMaxSpreadFlights, "1000000000000000000 (10^18)");
    spread.seed = WholeNumber(value, "seed", ~std::uint64_t{0}, "2^64 - 1");
    const auto vary = value.find("vary");
    if (vary == value.end()) return spread;
    if (!vary->is_object()) {
        throw Refusal{"\"spread\"'s \"vary\" must be an object of INPUT: DIST texts"};
    }
    for (const auto& [name, dist] : vary->items()) {
        const std::optional<std::size_t> input = LaunchInputIndex(name);
        if (!input) {
            throw Refusal{"unknown input " + Quoted(name) + " in \"vary\" (the inputs are " +
                          InputNames() + ")"};
        }
        if (!dist.is_string()) {
            throw Refusal{"\"vary\"'s " + Quoted(name) + " must be a text such as \"normal:5%\""};
        }
        std::string problem;
        const std::string text = dist.get<std::string>();
        const std::optional<flightlog::Spread> parsed =
            flightlog::ParseSpread(name + "=" + text, problem);
        if (!parsed) throw Refusal{"\"vary\"'s " + Quoted(name) + ": " + problem};
        spread.vary.push_back({.input = *input, .dist = text, .spread = *parsed});
    }
    return spread;
}

FlightFile FlightOf(const Json& document) {
    if (!document.is_object()) throw Refusal{"not a Korvella flight: not a JSON object"};
    const auto format = document.find("format");
    if (format == document.end() || !format->is_string() ||
        format->get<std::string>() != kFlightFileFormat) {
        throw Refusal{"not a Korvella flight: \"format\" is not \"korvella-flight\""};
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) {
        throw Refusal{"\"version\" must be a whole number"};
    }
    if (version->is_number_unsigned() && version->get<std::uint64_t>() > kFlightFileVersion) {
        throw Refusal{"version " + version->dump() + " is newer than this program reads (" +
                      std::to_string(kFlightFileVersion) + ")"};
    }
    if (version->get<std::int64_t>() != kFlightFileVersion) {
        throw Refusal{"version " + version->dump() + " does not exist"};
    }

    FlightFile flight;
    const auto inputs = document.find("inputs");
    if (inputs == document.end() || !inputs->is_object()) {
        throw Refusal{"\"inputs\" must be an object of the six launch inputs"};
    }
    std::array<bool, kLaunchInputs.size()> given{};
    for (const auto& [name, value] : inputs->items()) {
        const std::optional<std::size_t> input = LaunchInputIndex(name);
        if (!input) {
            throw Refusal{"unknown input " + Quoted(name) + " (the inputs are " + InputNames() +
                          ")"};
        }
        std::optional<std::string> text = TextOrNumber(value);
        if (!text) throw Refusal{"input " + Quoted(name) + " must be a text or a number"};
        flight.inputs[*input] = std::move(*text);
        given[*input] = true;
    }
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (!given[i]) throw Refusal{"input " + Quoted(kLaunchInputs[i].column) + " is missing"};
    }
    if (const auto tick = document.find("tick_ms"); tick != document.end()) {
        flight.tickMs = TextOrNumber(*tick);
        if (!flight.tickMs) throw Refusal{"\"tick_ms\" must be a text or a number"};
    }
    flight.title = OptionalText(document, "title");
    flight.note = OptionalText(document, "note");
    if (const auto spread = document.find("spread"); spread != document.end()) {
        flight.spread = SpreadOf(*spread);
    }
    return flight;
}

FlightFileRead Refused(std::string_view name, std::string_view fault) {
    return {.flight = std::nullopt, .problem = std::string(name) + ": " + std::string(fault)};
}

std::string TooLarge(std::uint64_t size) {
    return "larger than 1 MB (" + std::to_string(size) + " bytes): not a flight file";
}

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

}  // namespace

FlightFile DefaultFlightFile() {
    FlightFile flight;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        flight.inputs[i] = DefaultText(kLaunchInputs[i]);
    }
    return flight;
}

LaunchInputs InputsOf(const FlightFile& flight) {
    LaunchInputs inputs;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        inputs.*kLaunchInputs[i].member = ReadNumber(flight.inputs[i]);
    }
    return inputs;
}

std::vector<flightlog::Spread> SampleSpreads(const FlightFile& flight) {
    std::vector<flightlog::Spread> spreads;
    if (flight.spread) {
        for (const SpreadInput& input : flight.spread->vary) spreads.push_back(input.spread);
    }
    return spreads;
}

FlightFileRead ParseFlightFile(std::string_view bytes, std::string_view name) {
    if (bytes.size() > kMaxFlightFileBytes) return Refused(name, TooLarge(bytes.size()));
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Refused(name, "the file is empty");
    }
    try {
        const Json document = Json::parse(bytes.begin(), bytes.end(), ParseGuard());
        return {.flight = FlightOf(document), .problem = {}};
    } catch (const Refusal& refusal) {
        return Refused(name, refusal.fault);
    } catch (const Json::parse_error& error) {
        // `byte` counts from 1 and points just past the character that could not be read.
        const std::size_t at = error.byte > 0 ? error.byte - 1 : 0;
        return Refused(
            name, "not JSON at " + LineAndColumn(bytes, at) + ": " + SyntaxDetail(error.what()));
    } catch (const Json::out_of_range& error) {
        // A number beyond the range of a double, which nlohmann reports without a position.
        std::string what = error.what();
        if (const std::size_t text = what.find("number overflow"); text != std::string::npos) {
            what = what.substr(text);
        }
        return Refused(name, "not JSON: " + what + " (beyond the range of a number)");
    } catch (const Json::exception& error) {
        return Refused(name, std::string("not JSON: ") + error.what());
    }
}

FlightFileRead LoadFlightFile(const std::filesystem::path& path, std::string_view called) {
    const std::string name = called.empty() ? path.string() : std::string(called);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Refused(name, SystemReason(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Refused(name, SystemReason(errno));
    if (S_ISDIR(info.st_mode)) return Refused(name, "a folder, not a flight file");
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kMaxFlightFileBytes) {
        return Refused(name, TooLarge(static_cast<std::uint64_t>(info.st_size)));
    }
    // The size read is bounded even where the system gives none (a pipe, a device), or the
    // file grows while it is read.
    std::string bytes(kMaxFlightFileBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Refused(name, SystemReason(errno));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > kMaxFlightFileBytes) {
        return Refused(name, "larger than 1 MB: not a flight file");
    }
    bytes.resize(filled);
    return ParseFlightFile(bytes, name);
}

std::string FlightFileBytes(const FlightFile& flight) {
    Json document = Json::object();
    document["format"] = kFlightFileFormat;
    document["version"] = kFlightFileVersion;
    if (flight.title) document["title"] = *flight.title;
    if (flight.note) document["note"] = *flight.note;
    Json inputs = Json::object();
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        inputs[std::string(kLaunchInputs[i].column)] = flight.inputs[i];
    }
    document["inputs"] = std::move(inputs);
    if (flight.tickMs) document["tick_ms"] = *flight.tickMs;
    if (flight.spread) {
        Json vary = Json::object();
        for (const SpreadInput& input : flight.spread->vary) {
            vary[std::string(kLaunchInputs[input.input].column)] = input.dist;
        }
        document["spread"] =
            Json{{"n", flight.spread->n}, {"seed", flight.spread->seed}, {"vary", std::move(vary)}};
    }
    // Texts from a window are UTF-8; a stray invalid byte becomes U+FFFD rather than a failure.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace korvella
