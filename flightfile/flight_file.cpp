// Parsing is nlohmann's, through its SAX interface: this file adds the bounds (size, depth, each
// key once, by a hash table an object), keeps only the few values the format gives a meaning, puts
// the line and column to a syntax error, and gives each key its meaning.
#include "flight_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "readers.h"

namespace korvella {

Reason FlightFileReason(FlightFileFault fault, std::initializer_list<std::string> values) {
    return Reason(kFlightFileFaults[static_cast<std::size_t>(fault)].kind, values);
}

std::optional<std::size_t> ReasonInput(const Reason& reason) {
    for (const FlightFileFaultRow& row : kFlightFileFaults) {
        if (&row.kind != reason.kind) continue;
        if (!row.inputValue || *row.inputValue >= reason.values.size()) return std::nullopt;
        return LaunchInputIndex(reason.values[*row.inputValue]);
    }
    return std::nullopt;
}

namespace {

using F = FlightFileFault;
// Only what the reader keeps, a few dozen values at most, so the order of keys costs nothing.
using Json = nlohmann::ordered_json;

// A fault found in the meaning of what was read.
struct Refusal {
    Reason reason;
};

[[noreturn]] void Refuse(F fault, std::initializer_list<std::string> values = {}) {
    throw Refusal{FlightFileReason(fault, values)};
}

// A text of the file put in a reason: its last characters when it is long, where a fault shows.
std::string Shown(std::string_view text, bool end = false) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) return std::string(text);
    std::size_t from = end ? text.size() - kShown : 0;
    std::size_t to = end ? text.size() : kShown;
    // Not inside a UTF-8 character.
    const auto continuation = [&](std::size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    while (end && continuation(from)) ++from;
    while (!end && continuation(to)) --to;
    return end ? "…" + std::string(text.substr(from)) : std::string(text.substr(0, to)) + "…";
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
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view bytes, std::size_t offset) {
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
    return {line, column};
}

// nlohmann's own words for a syntax error, without its prefix and its own position, and with
// what it read last cut short: a text of a megabyte is read whole before its fault shows.
std::string SyntaxDetail(const std::string& what, const std::string& lastRead) {
    const std::size_t syntax = what.find("syntax error");
    std::string detail = syntax == std::string::npos ? what : what.substr(syntax);
    // "syntax error while parsing value - invalid literal; last read: 'x'"
    if (const std::size_t dash = detail.find(" - "); dash != std::string::npos) {
        detail = detail.substr(dash + 3);
    }
    const std::string quoted = "last read: '" + lastRead + "'";
    if (const std::size_t at = detail.find(quoted); at != std::string::npos) {
        detail.replace(at, quoted.size(), "last read: '" + Shown(lastRead, true) + "'");
    }
    return detail;
}

// Which syntax fault nlohmann's words name, for a window to say it in its own.
F SyntaxFault(std::string_view detail) {
    struct Words {
        std::string_view start;
        F fault;
    };
    // The first that begins the detail; nlohmann 3.11's lexer and parser messages.
    static constexpr std::array<Words, 9> kWords{{
        {"unexpected end of input", F::kJsonCutShort},
        {"invalid string: ill-formed UTF-8", F::kJsonBadUtf8},
        {"invalid string: control character", F::kJsonControlCharacter},
        {"invalid string: missing closing quote", F::kJsonUnclosedText},
        {"invalid string", F::kJsonBadEscape},
        {"invalid number", F::kJsonBadNumber},
        {"invalid literal", F::kJsonStrayCharacter},
        {"invalid BOM", F::kJsonStrayCharacter},
        {"unexpected", F::kJsonOutOfPlace},
    }};
    if (detail.ends_with("expected end of input")) return F::kJsonMoreAfterValue;
    for (const Words& words : kWords) {
        if (detail.starts_with(words.start)) return words.fault;
    }
    return F::kJsonOutOfPlace;
}

// The keys of one object, each once: open addressing over their hashes, the keys kept in one
// vector, so that an object of a hundred thousand keys costs a few allocations and about one
// cache miss a key, not a node each.
class KeySet {
  public:
    // False when `key` is there already.
    bool Insert(std::string key) {
        if ((keys_.size() + 1) * 2 > slots_.size()) Grow();
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string>{}(key));
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.index == 0) {
                keys_.push_back(std::move(key));
                slot = {.hash = hash, .index = static_cast<std::uint32_t>(keys_.size())};
                return true;
            }
            if (slot.hash == hash && keys_[slot.index - 1] == key) return false;
        }
    }

  private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t index = 0;  // into keys_, from 1; 0 is an empty slot
    };

    void Grow() {
        std::vector<Slot> slots(std::max<std::size_t>(16, slots_.size() * 2));
        const std::size_t mask = slots.size() - 1;
        for (const Slot& slot : slots_) {
            if (slot.index == 0) continue;
            std::size_t i = slot.hash & mask;
            while (slots[i].index != 0) i = (i + 1) & mask;
            slots[i] = slot;
        }
        slots_ = std::move(slots);
    }

    std::vector<Slot> slots_;
    std::vector<std::string> keys_;
};

// Where a kept value stands, which decides what of it is kept in turn.
// kWhole: a lesson or a student's work, kept whole (within the file's bounds), each key
// appended once the key set has seen it only once, so that keeping costs no search.
enum class Place { kTop, kInputs, kSpread, kVary, kWhole, kTypeOnly, kPassedOver };

bool OneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    return std::ranges::find(keys, key) != keys.end();
}

// Reads the document through nlohmann's SAX events: every object's keys checked once each, the
// nesting bounded, and only the values of known keys kept, each container under an unknown key
// or of a kind with no meaning kept as its kind alone. Of "inputs" and "vary" the first seven
// entries are kept: the six inputs once each leave an unknown one among them if there is one.
class Reader final : public nlohmann::json_sax<Json> {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool null() override { return Value(nullptr); }
    bool boolean(bool value) override { return Value(value); }
    // Only a number written with a '-' comes here, so 0 is "-0": kept signed, as written.
    bool number_integer(number_integer_t value) override { return Value(value); }
    bool number_unsigned(number_unsigned_t value) override { return Value(value); }
    bool number_float(number_float_t value, const string_t& text) override {
        // An integer beyond 64 bits comes as a float; the version tells it from 1.0.
        if (Keeping() && !frames_.empty() && frames_.back().place == Place::kTop &&
            frames_.back().key == "version" &&
            std::ranges::all_of(text, [](char c) { return c == '-' || (c >= '0' && c <= '9'); })) {
            versionDigits_ = text;
        }
        return Value(value);
    }
    bool string(string_t& value) override { return Value(std::move(value)); }
    bool binary(binary_t& /*value*/) override { return true; }

    bool start_object(std::size_t /*size*/) override { return Open(Json::object(), true); }
    bool start_array(std::size_t /*size*/) override { return Open(Json::array(), false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& key) override {
        Frame& frame = frames_.back();
        if (!frame.keys.Insert(key)) {
            return Fail(FlightFileReason(F::kKeyTwice, {Shown(key)}));
        }
        switch (frame.place) {
            case Place::kTop:
                frame.keep = OneOf(key, {"format", "version", "title", "note", "inputs", "tick_ms",
                                         "spread", "lesson", "work"});
                break;
            case Place::kSpread:
                frame.keep = OneOf(key, {"n", "seed", "vary"});
                break;
            case Place::kInputs:
            case Place::kVary:
                frame.keep = frame.kept <= kLaunchInputs.size();
                break;
            case Place::kWhole:
                frame.keep = true;
                break;
            case Place::kTypeOnly:
            case Place::kPassedOver:
                frame.keep = false;
                break;
        }
        if (frame.keep) ++frame.kept;
        frame.key = std::move(key);
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastRead,
                     const nlohmann::detail::exception& error) override {
        // A number beyond the range of a double, which nlohmann words without a position.
        if (error.id == 406) return Fail(FlightFileReason(F::kNumberOverflow, {Shown(lastRead)}));
        // `position` counts from 1 and points just past the character that could not be read.
        const auto [line, column] = LineAndColumn(bytes_, position > 0 ? position - 1 : 0);
        const std::string detail = SyntaxDetail(error.what(), lastRead);
        return Fail(FlightFileReason(
            SyntaxFault(detail),
            {std::to_string(line), std::to_string(column), detail, Shown(lastRead, true)}));
    }

    const Reason& fault() const { return fault_; }
    const Json& document() const { return document_; }
    const std::optional<std::string>& versionDigits() const { return versionDigits_; }

  private:
    struct Frame {
        Place place;
        Json* container;  // where its kept contents go; null when none are kept
        KeySet keys;
        std::size_t kept = 0;
        std::string key;
        bool keep = false;
    };

    bool Fail(Reason reason) {
        fault_ = std::move(reason);
        return false;
    }

    // Whether the value now read is kept: at the top, or under a kept key of a kept object.
    bool Keeping() const {
        if (frames_.empty()) return true;
        const Frame& frame = frames_.back();
        if (frame.place == Place::kWhole) return frame.container != nullptr;
        return frame.container != nullptr && frame.container->is_object() && frame.keep;
    }

    // Keeps `value` where it stands, if it is kept; where it went.
    Json* Put(Json value) {
        if (!Keeping()) return nullptr;
        if (frames_.empty()) {
            document_ = std::move(value);
            return &document_;
        }
        Frame& frame = frames_.back();
        if (frame.place == Place::kWhole) {
            if (frame.container->is_array()) {
                frame.container->push_back(std::move(value));
                return &frame.container->back();
            }
            auto& members = frame.container->get_ref<Json::object_t&>();
            members.emplace_back(frame.key, std::move(value));
            return &members.back().second;
        }
        Json& slot = (*frame.container)[frame.key];
        slot = std::move(value);
        return &slot;
    }

    bool Value(Json value) {
        Put(std::move(value));
        return true;
    }

    bool Open(Json container, bool object) {
        if (frames_.size() >= static_cast<std::size_t>(kMaxFlightFileDepth)) {
            return Fail(FlightFileReason(F::kTooDeep, {std::to_string(kMaxFlightFileDepth)}));
        }
        Place place = Place::kPassedOver;
        if (Keeping()) {
            place = Place::kTypeOnly;
            if (!frames_.empty() && (frames_.back().place == Place::kWhole ||
                                     (frames_.back().place == Place::kTop &&
                                      OneOf(frames_.back().key, {"lesson", "work"})))) {
                place = Place::kWhole;
            } else if (object && frames_.empty()) {
                place = Place::kTop;
            } else if (object && !frames_.empty()) {
                const Frame& parent = frames_.back();
                if (parent.place == Place::kTop && parent.key == "inputs") place = Place::kInputs;
                if (parent.place == Place::kTop && parent.key == "spread") place = Place::kSpread;
                if (parent.place == Place::kSpread && parent.key == "vary") place = Place::kVary;
            }
        }
        Json* kept = Put(std::move(container));
        if (place == Place::kTypeOnly) kept = nullptr;  // its kind is kept, none of its contents
        frames_.push_back(
            {.place = place, .container = kept, .keys = {}, .kept = 0, .key = {}, .keep = false});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    std::string_view bytes_;
    std::vector<Frame> frames_;
    Json document_;
    Reason fault_;
    std::optional<std::string> versionDigits_;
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
        const auto number = value.get<std::int64_t>();
        // "-0" keeps its sign, as the text "-0" and the number -0.0 do.
        if (number == 0) return "-0";
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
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
    if (!found->is_string()) Refuse(F::kNotAText, {key});
    return found->get<std::string>();
}

std::uint64_t WholeNumber(const Json& object, const char* key, std::uint64_t low,
                          std::uint64_t high, const std::string& highText) {
    const auto found = object.find(key);
    if (found == object.end()) Refuse(F::kSpreadLacks, {key});
    if (!found->is_number_unsigned() || found->get<std::uint64_t>() < low ||
        found->get<std::uint64_t>() > high) {
        Refuse(F::kSpreadCount, {key, std::to_string(low), highText});
    }
    return found->get<std::uint64_t>();
}

// Which of --vary's faults ParseSpread found, by the distribution it was given.
F VaryFault(std::string_view dist) {
    if (dist.starts_with("normal:")) return F::kVaryNormal;
    if (dist.starts_with("uniform:")) return F::kVaryUniform;
    return F::kVaryDistribution;
}

FlightSpread SpreadOf(const Json& value) {
    if (!value.is_object()) Refuse(F::kSpreadNotObject);
    FlightSpread spread;
    spread.n = WholeNumber(value, "n", kMinSpreadFlights, kMaxSpreadFlights,
                           std::to_string(kMaxSpreadFlights));
    spread.seed = WholeNumber(value, "seed", 0, ~std::uint64_t{0}, "2^64 - 1");
    const auto vary = value.find("vary");
    if (vary == value.end()) return spread;
    if (!vary->is_object()) Refuse(F::kVaryNotObject);
    for (const auto& [name, dist] : vary->items()) {
        const std::optional<std::size_t> input = LaunchInputIndex(name);
        if (!input) Refuse(F::kVaryUnknownInput, {Shown(name), InputNames()});
        if (!dist.is_string()) Refuse(F::kVaryNotAText, {name});
        std::string problem;
        const std::string text = dist.get<std::string>();
        const std::optional<design::Spread> parsed =
            design::ParseSpread(name + "=" + text, problem);
        if (!parsed) Refuse(VaryFault(text), {name, problem});
        spread.vary.push_back({.input = *input, .dist = text, .spread = *parsed});
    }
    return spread;
}

std::string ShortestText(double value) {
    std::array<char, 32> buffer;
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

// A finite JSON number, or nothing.
std::optional<double> NumberOf(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

LessonText LessonTextOf(const Json& value, const std::string& where) {
    LessonText text;
    if (value.is_string()) {
        text.plain = value.get<std::string>();
        return text;
    }
    if (!value.is_object() || value.empty()) Refuse(F::kLessonText, {where});
    for (const auto& [language, words] : value.items()) {
        if (!words.is_string() || language.empty()) Refuse(F::kLessonText, {where});
        text.byLanguage.emplace_back(language, words.get<std::string>());
    }
    return text;
}

std::array<bool, kLaunchInputs.size()> InputListOf(const Json& lesson, const char* key) {
    std::array<bool, kLaunchInputs.size()> listed{};
    const auto list = lesson.find(key);
    if (list == lesson.end()) return listed;
    if (!list->is_array()) Refuse(F::kLessonNotAList, {key});
    for (const Json& name : *list) {
        if (!name.is_string()) Refuse(F::kLessonNotAList, {key});
        const std::string text = name.get<std::string>();
        const std::optional<std::size_t> input = LaunchInputIndex(text);
        if (!input) Refuse(F::kLessonUnknownInput, {Shown(text), key, InputNames()});
        if (listed[*input]) Refuse(F::kLessonInputTwice, {text, key});
        listed[*input] = true;
    }
    return listed;
}

std::string FieldNames() {
    std::string names;
    for (std::size_t field = 0; field < kSummaryFields; ++field) {
        if (field == kLaunchInputs.size() + kStopColumn) continue;
        if (!names.empty()) names += ", ";
        names += FieldName(field);
    }
    return names;
}

Tolerance ToleranceOf(const Json& value, const std::string& number) {
    if (const std::optional<double> amount = NumberOf(value); amount && *amount >= 0) {
        return {.amount = *amount, .percent = false};
    }
    if (value.is_string()) {
        std::string_view text = value.get_ref<const std::string&>();
        if (text.ends_with('%')) {
            text.remove_suffix(1);
            if (const std::optional<double> percent = ReadStrictNumber(text);
                percent && *percent >= 0) {
                return {.amount = *percent, .percent = true};
            }
        }
    }
    Refuse(F::kLessonQuestionTolerance, {number});
}

Lesson LessonOf(const Json& value, const FlightFile& flight) {
    if (!value.is_object()) Refuse(F::kLessonNotObject);
    Lesson lesson;
    if (const auto instructions = value.find("instructions"); instructions != value.end()) {
        lesson.instructions = LessonTextOf(*instructions, "\"instructions\"");
    }
    lesson.locked = InputListOf(value, "locked");
    lesson.hidden = InputListOf(value, "hidden");
    if (const auto ranges = value.find("ranges"); ranges != value.end()) {
        if (!ranges->is_object()) Refuse(F::kLessonRangesNotObject);
        for (const auto& [name, range] : ranges->items()) {
            const std::optional<std::size_t> input = LaunchInputIndex(name);
            if (!input) Refuse(F::kLessonUnknownInput, {Shown(name), "ranges", InputNames()});
            if (!range.is_array() || range.size() != 2) Refuse(F::kLessonRangeNotPair, {name});
            const std::optional<double> low = NumberOf(range[0]);
            const std::optional<double> high = NumberOf(range[1]);
            if (!low || !high || !(*low <= *high)) Refuse(F::kLessonRangeNotPair, {name});
            if (!lesson.Editable(*input)) Refuse(F::kLessonRangeOfFixed, {name});
            // The file's own value is a student's first value: it must lie within.
            const double given = ReadNumber(flight.inputs[*input]);
            if (given < *low || given > *high) {
                Refuse(F::kLessonOutsideRange, {name, Shown(flight.inputs[*input]),
                                                ShortestText(*low), ShortestText(*high)});
            }
            lesson.ranges.push_back({.input = *input, .low = *low, .high = *high});
        }
    }
    if (const auto questions = value.find("questions"); questions != value.end()) {
        if (!questions->is_array()) Refuse(F::kLessonQuestionsNotList);
        if (questions->size() > kMaxLessonQuestions) {
            Refuse(F::kLessonTooManyQuestions, {std::to_string(kMaxLessonQuestions)});
        }
        for (const Json& question : *questions) {
            if (!question.is_object()) Refuse(F::kLessonQuestionsNotList);
            const std::string number = std::to_string(lesson.questions.size() + 1);
            const auto column = question.find("column");
            const std::optional<std::size_t> field =
                column != question.end() && column->is_string()
                    ? NumericFieldIndex(column->get_ref<const std::string&>())
                    : std::nullopt;
            if (!field) Refuse(F::kLessonQuestionColumn, {number, FieldNames()});
            LessonQuestion asked{.field = *field, .text = {}, .tolerance = {}};
            if (const auto text = question.find("text"); text != question.end()) {
                asked.text = LessonTextOf(*text, "\"text\" of question " + number);
            }
            const auto tolerance = question.find("tolerance");
            if (tolerance == question.end()) Refuse(F::kLessonQuestionTolerance, {number});
            asked.tolerance = ToleranceOf(*tolerance, number);
            lesson.questions.push_back(std::move(asked));
        }
    }
    return lesson;
}

// A list of a number or null for each question.
std::optional<std::vector<std::optional<double>>> NumbersOf(const Json& value, std::size_t count) {
    if (!value.is_array() || value.size() != count) return std::nullopt;
    std::vector<std::optional<double>> numbers;
    numbers.reserve(count);
    for (const Json& entry : value) {
        if (entry.is_null()) {
            numbers.emplace_back();
            continue;
        }
        const std::optional<double> number = NumberOf(entry);
        if (!number) return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

LessonWork WorkOf(const Json& value, const Lesson& lesson) {
    if (!value.is_object()) Refuse(F::kWorkNotObject);
    LessonWork work;
    const std::string count = std::to_string(lesson.questions.size());
    if (const auto student = value.find("student"); student != value.end()) {
        if (!student->is_string()) Refuse(F::kWorkStudent);
        work.student = student->get<std::string>();
    }
    if (const auto predictions = value.find("predictions"); predictions != value.end()) {
        auto numbers = NumbersOf(*predictions, lesson.questions.size());
        if (!numbers) Refuse(F::kWorkPredictions, {count});
        work.predictions = std::move(*numbers);
    } else {
        work.predictions.resize(lesson.questions.size());
    }
    const auto flights = value.find("flights");
    if (flights == value.end()) return work;
    if (!flights->is_array()) Refuse(F::kWorkFlights, {"1", "\"flights\" must be a list"});
    for (const Json& flown : *flights) {
        const std::string number = std::to_string(work.flights.size() + 1);
        if (!flown.is_object()) Refuse(F::kWorkFlights, {number, "not an object"});
        WorkFlight flight;
        const auto inputs = flown.find("inputs");
        if (inputs == flown.end() || !inputs->is_object() ||
            inputs->size() != kLaunchInputs.size()) {
            Refuse(F::kWorkFlights, {number, "\"inputs\" must hold the six inputs as texts"});
        }
        for (const auto& [name, text] : inputs->items()) {
            const std::optional<std::size_t> input = LaunchInputIndex(name);
            if (!input || !text.is_string()) {
                Refuse(F::kWorkFlights, {number, "\"inputs\" must hold the six inputs as texts"});
            }
            flight.inputs[*input] = text.get<std::string>();
        }
        const auto answers = flown.find("answers");
        std::optional<std::vector<std::optional<double>>> numbers =
            answers == flown.end() ? std::nullopt : NumbersOf(*answers, lesson.questions.size());
        if (!numbers) {
            Refuse(F::kWorkFlights,
                   {number, "\"answers\" must be a number or null for each of the " + count +
                                " questions"});
        }
        flight.answers = std::move(*numbers);
        work.flights.push_back(std::move(flight));
    }
    return work;
}

Json LessonTextJson(const LessonText& text) {
    if (text.byLanguage.empty()) return text.plain;
    Json object = Json::object();
    for (const auto& [language, words] : text.byLanguage) object[language] = words;
    return object;
}

Json InputListJson(const std::array<bool, kLaunchInputs.size()>& listed) {
    Json list = Json::array();
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (listed[i]) list.push_back(std::string(kLaunchInputs[i].column));
    }
    return list;
}

Json NumbersJson(const std::vector<std::optional<double>>& numbers) {
    Json list = Json::array();
    for (const std::optional<double>& number : numbers) {
        if (number) {
            list.push_back(*number);
        } else {
            list.push_back(nullptr);
        }
    }
    return list;
}

Json LessonJson(const Lesson& lesson) {
    Json object = Json::object();
    const bool hasInstructions =
        !lesson.instructions.plain.empty() || !lesson.instructions.byLanguage.empty();
    if (hasInstructions) object["instructions"] = LessonTextJson(lesson.instructions);
    object["locked"] = InputListJson(lesson.locked);
    object["hidden"] = InputListJson(lesson.hidden);
    Json ranges = Json::object();
    for (const InputRange& range : lesson.ranges) {
        ranges[std::string(kLaunchInputs[range.input].column)] =
            Json::array({range.low, range.high});
    }
    object["ranges"] = std::move(ranges);
    Json questions = Json::array();
    for (const LessonQuestion& question : lesson.questions) {
        Json asked = Json::object();
        asked["column"] = std::string(FieldName(question.field));
        asked["text"] = LessonTextJson(question.text);
        if (question.tolerance.percent) {
            asked["tolerance"] = ShortestText(question.tolerance.amount) + "%";
        } else {
            asked["tolerance"] = question.tolerance.amount;
        }
        questions.push_back(std::move(asked));
    }
    object["questions"] = std::move(questions);
    return object;
}

Json WorkJson(const LessonWork& work) {
    Json flights = Json::array();
    for (const WorkFlight& flight : work.flights) {
        Json inputs = Json::object();
        for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
            inputs[std::string(kLaunchInputs[i].column)] = flight.inputs[i];
        }
        flights.push_back(
            Json{{"inputs", std::move(inputs)}, {"answers", NumbersJson(flight.answers)}});
    }
    return Json{{"student", work.student},
                {"predictions", NumbersJson(work.predictions)},
                {"flights", std::move(flights)}};
}

void CheckVersion(const Json& document, const std::optional<std::string>& digits) {
    const auto version = document.find("version");
    const std::string known = std::to_string(kFlightFileVersion);
    if (version != document.end() && version->is_number_float()) {
        // A whole number beyond 64 bits is a version all the same, though none this program
        // knows; written with a point or an exponent, it is no whole number.
        if (digits) {
            if (digits->starts_with('-')) Refuse(F::kVersionNone, {Shown(*digits)});
            Refuse(F::kVersionNewer, {Shown(*digits), known});
        }
        Refuse(F::kVersionWritten, {version->dump()});
    }
    if (version == document.end() || !version->is_number_integer()) Refuse(F::kVersionNotWhole);
    if (version->is_number_unsigned() && version->get<std::uint64_t>() > kFlightFileVersion) {
        Refuse(F::kVersionNewer, {version->dump(), known});
    }
    if (version->get<std::int64_t>() != kFlightFileVersion) {
        Refuse(F::kVersionNone, {version->dump()});
    }
}

FlightFile FlightOf(const Json& document, const std::optional<std::string>& versionDigits) {
    if (!document.is_object()) Refuse(F::kNotAnObject);
    const auto format = document.find("format");
    if (format == document.end() || !format->is_string() ||
        format->get<std::string>() != kFlightFileFormat) {
        Refuse(F::kNotKorvella);
    }
    CheckVersion(document, versionDigits);

    FlightFile flight;
    const auto inputs = document.find("inputs");
    if (inputs == document.end() || !inputs->is_object()) Refuse(F::kInputsNotObject);
    std::array<bool, kLaunchInputs.size()> given{};
    for (const auto& [name, value] : inputs->items()) {
        const std::optional<std::size_t> input = LaunchInputIndex(name);
        if (!input) Refuse(F::kUnknownInput, {Shown(name), InputNames()});
        std::optional<std::string> text = TextOrNumber(value);
        if (!text) Refuse(F::kInputNotTextOrNumber, {name});
        flight.inputs[*input] = std::move(*text);
        given[*input] = true;
    }
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (!given[i]) Refuse(F::kInputMissing, {std::string(kLaunchInputs[i].column)});
    }
    if (const auto tick = document.find("tick_ms"); tick != document.end()) {
        flight.tickMs = TextOrNumber(*tick);
        if (!flight.tickMs) Refuse(F::kTickNotTextOrNumber);
    }
    flight.title = OptionalText(document, "title");
    flight.note = OptionalText(document, "note");
    if (const auto spread = document.find("spread"); spread != document.end()) {
        flight.spread = SpreadOf(*spread);
    }
    if (const auto lesson = document.find("lesson"); lesson != document.end()) {
        flight.lesson = LessonOf(*lesson, flight);
    }
    if (const auto work = document.find("work"); work != document.end()) {
        if (!flight.lesson) Refuse(F::kWorkWithoutLesson);
        flight.work = WorkOf(*work, *flight.lesson);
    }
    return flight;
}

FlightFileRead Refused(std::string_view name, Reason reason) {
    std::string problem = std::string(name) + ": " + reason.English();
    return {.flight = std::nullopt, .reason = std::move(reason), .problem = std::move(problem)};
}

FlightFileRead Refused(std::string_view name, F fault,
                       std::initializer_list<std::string> values = {}) {
    return Refused(name, FlightFileReason(fault, values));
}

// Why the system would not open or read the file, worded by the system in English.
FlightFileRead SystemRefusal(std::string_view name, int error) {
    const F fault = error == ENOENT || error == ENOTDIR ? F::kNoSuchFile
                    : error == EACCES || error == EPERM ? F::kNoAccess
                                                        : F::kSystem;
    return Refused(name, fault, {std::generic_category().message(error), std::to_string(error)});
}

// What a file that is no regular file is instead.
F NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return F::kFolder;
    if (S_ISFIFO(mode)) return F::kPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return F::kDevice;
    if (S_ISSOCK(mode)) return F::kSocket;
    return F::kNotRegular;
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

std::vector<design::Spread> SampleSpreads(const FlightFile& flight) {
    std::vector<design::Spread> spreads;
    if (flight.spread) {
        for (const SpreadInput& input : flight.spread->vary) spreads.push_back(input.spread);
    }
    return spreads;
}

FlightFileRead ParseFlightFile(std::string_view bytes, std::string_view name) {
    if (bytes.size() > kMaxFlightFileBytes) {
        return Refused(name, F::kTooLarge, {std::to_string(bytes.size())});
    }
    if (bytes.empty()) return Refused(name, F::kEmpty);
    std::string_view text = bytes;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Refused(name, F::kOnlyWhiteSpace);
    }
    Reader reader(bytes);
    if (!Json::sax_parse(bytes.begin(), bytes.end(), &reader)) {
        return Refused(name, reader.fault());
    }
    try {
        return {.flight = FlightOf(reader.document(), reader.versionDigits()),
                .reason = {},
                .problem = {}};
    } catch (const Refusal& refusal) {
        return Refused(name, refusal.reason);
    }
}

FlightFileRead LoadFlightFile(const std::filesystem::path& path, std::string_view called) {
    const std::string name = called.empty() ? path.string() : std::string(called);
    // Without O_NONBLOCK a FIFO would hold the open until something wrote to it; the file's
    // kind is then asked of the open descriptor, so that what is read is what was judged.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all; it is named for what it is.
        struct stat info {};
        if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            return Refused(name, NotRegular(info.st_mode));
        }
        return SystemRefusal(name, error);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return SystemRefusal(name, errno);
    if (!S_ISREG(info.st_mode)) return Refused(name, NotRegular(info.st_mode));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > kMaxFlightFileBytes) return Refused(name, F::kTooLarge, {std::to_string(size)});
    // One byte more than the file had, to see it grow while it is read; never above the bound.
    std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return SystemRefusal(name, errno);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
        if (filled == bytes.size() && bytes.size() <= kMaxFlightFileBytes) {
            bytes.resize(std::min(bytes.size() * 2, kMaxFlightFileBytes + 1));
        }
    }
    if (filled > kMaxFlightFileBytes) return Refused(name, F::kGrewTooLarge);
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
    if (flight.lesson) document["lesson"] = LessonJson(*flight.lesson);
    if (flight.lesson && flight.work) document["work"] = WorkJson(*flight.work);
    // Texts from a window are UTF-8; a stray invalid byte becomes U+FFFD rather than a failure.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace korvella
