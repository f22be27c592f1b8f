// The launch inputs by index, the solve and the sample: the flights a design flies or asks the
// batch for, all made from one launch. What those flights came to is read back and summed up
// in flight_dispersion.cpp.
#include "flight_design.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include "fixed_text.h"
#include "flight_csv.h"
#include "quasi_random.h"
#include "readers.h"

namespace korvella::design {

std::optional<int> InputIndex(std::string_view name) {
    const std::optional<std::size_t> index = LaunchInputIndex(name);
    if (!index) return std::nullopt;
    return static_cast<int>(*index);
}

std::optional<int> TargetColumnIndex(std::string_view name) {
    const std::optional<std::size_t> column = SummaryColumnIndex(name);
    if (!column || *column == kStopColumn) return std::nullopt;
    return static_cast<int>(*column);
}

double& InputOf(LaunchInputs& inputs, int index) {
    return inputs.*kLaunchInputs[static_cast<std::size_t>(index)].member;
}

double InputOf(const LaunchInputs& inputs, int index) {
    return inputs.*kLaunchInputs[static_cast<std::size_t>(index)].member;
}

double TargetValue(const SummarizedFlight& flight, int column) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const std::optional<double> value =
        kSummaryColumns[static_cast<std::size_t>(column)].value(flight.summary);
    // A value the summary cannot write (beyond a double) is an empty field like a missing
    // landing, and compares the same way.
    return !value || std::isnan(*value) ? kNever : *value;
}

// ---- Solve ------------------------------------------------------------------------------------

namespace {

// Doubles in their numeric order as unsigned integers: neighbouring doubles are neighbouring
// keys, so halving the distance between two keys halves the doubles left between the ends,
// which takes at most 64 halvings for any bracket, where halving the numeric distance can
// take over a thousand across the exponent range.
std::uint64_t OrderKey(double x) {
    const auto bits = std::bit_cast<std::uint64_t>(x);
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

double FromOrderKey(std::uint64_t key) {
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    return std::bit_cast<double>((key & kSign) != 0 ? key & ~kSign : ~key);
}

int Side(double value, double target) {
    if (value == target) return 0;
    return value < target ? -1 : 1;
}

double Clamp(double x) {
    constexpr double kMax = std::numeric_limits<double>::max();
    return std::isfinite(x) ? x : (x < 0 ? -kMax : kMax);
}

}  // namespace

namespace {

std::string Number(double value) {
    std::string text;
    AppendExactNumber(text, value);
    return text;
}

}  // namespace

std::string SolveColumnValue(int column, double value) {
    if (!std::isinf(value)) return Number(value);
    const std::string_view absent = kSummaryColumns[static_cast<std::size_t>(column)].absent;
    return absent.empty() ? "beyond a double" : std::string(absent);
}

std::string SolveFlightsMessage(int flights) {
    return std::to_string(flights) + (flights == 1 ? " flight flown" : " flights flown");
}

std::string SolveNoBracketMessage(const SolveRequest& request, const SolveResult& result) {
    const std::string input(kLaunchInputs[static_cast<std::size_t>(request.input)].column);
    const std::string column(kSummaryColumns[static_cast<std::size_t>(request.column)].name);
    return column + " stays from " + SolveColumnValue(request.column, result.lowest) + " to " +
           SolveColumnValue(request.column, result.highest) + " for " + input + " from " +
           Number(result.searchedFrom) + " to " + Number(result.searchedTo) +
           ": no value searched gives " + Number(request.target);
}

std::string SolveJumpMessage(const SolveRequest& request, const SolveResult& result) {
    const std::string input(kLaunchInputs[static_cast<std::size_t>(request.input)].column);
    const std::string column(kSummaryColumns[static_cast<std::size_t>(request.column)].name);
    const SolvePoint& low = result.points[0];
    const SolvePoint& high = result.points[1];
    return "no " + input + " gives " + column + " = " + Number(request.target) +
           " exactly: between the neighbouring values " + Number(low.input) + " and " +
           Number(high.input) + " it goes from " + SolveColumnValue(request.column, low.value) +
           " to " + SolveColumnValue(request.column, high.value);
}

std::string SolveInputProblem() {
    std::string text = "--solve takes a launch column: ";
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (i > 0) text += i + 1 == kLaunchInputs.size() ? " or " : ", ";
        text += kLaunchInputs[i].column;
    }
    return text;
}

std::string SolveTargetProblem() {
    std::string text = "--target takes COLUMN=VALUE, COLUMN one of ";
    for (const std::size_t each : kTargetColumns) {
        if (each != kTargetColumns.front()) text += ", ";
        text += kSummaryColumns[each].name;
    }
    return text;
}

namespace {

// Out of a cancelled search, wherever it stands, from the flight it would fly next.
struct SolveCancelled {};

SolveResult Search(const SolveRequest& request, const std::atomic<bool>* cancel) {
    SolveResult result;
    const auto fly = [&](double x) {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw SolveCancelled{};
        FlightRequest flight = request.flight;
        InputOf(flight.inputs, request.input) = x;
        SolvePoint point{.input = x, .flight = FlySummary(flight)};
        point.value = TargetValue(point.flight, request.column);
        if (result.flights == 0) {
            result.searchedFrom = result.searchedTo = x;
            result.lowest = result.highest = point.value;
        }
        ++result.flights;
        result.searchedFrom = std::min(result.searchedFrom, x);
        result.searchedTo = std::max(result.searchedTo, x);
        result.lowest = std::min(result.lowest, point.value);
        result.highest = std::max(result.highest, point.value);
        return point;
    };
    const auto exact = [&](SolvePoint point) {
        result.kind = SolveResult::Kind::kExact;
        result.points = {std::move(point)};
        return result;
    };
    const double target = request.target;

    // The bracket: two inputs, low below high, whose flights lie on either side of the target.
    std::optional<std::pair<SolvePoint, SolvePoint>> bracket;
    if (request.within) {
        const auto [from, to] = *request.within;
        // The ends as given name the range searched, -0 and 0 included, in the doubles' order.
        const auto [first, last] =
            std::minmax(from, to, [](double a, double b) { return OrderKey(a) < OrderKey(b); });
        SolvePoint low = fly(std::min(from, to));
        if (Side(low.value, target) == 0) return exact(std::move(low));
        if (from != to) {
            SolvePoint high = fly(std::max(from, to));
            if (Side(high.value, target) == 0) return exact(std::move(high));
            if (Side(low.value, target) != Side(high.value, target)) {
                bracket.emplace(std::move(low), std::move(high));
            }
        }
        result.searchedFrom = first;
        result.searchedTo = last;
    } else {
        const double start = InputOf(request.flight.inputs, request.input);
        SolvePoint given = fly(start);
        if (Side(given.value, target) == 0) return exact(std::move(given));
        // An input of 0 gives a scale of its own: the step that 1 would have.
        double step = (start != 0 ? std::abs(start) : 1.0) / kFirstStepDivisor;
        SolvePoint up = given;
        SolvePoint down = given;
        for (int round = 0; round < kWideningRounds && !bracket; ++round, step *= 2) {
            SolvePoint further = fly(Clamp(start + step));
            if (Side(further.value, target) == 0) return exact(std::move(further));
            if (Side(further.value, target) != Side(up.value, target)) {
                bracket.emplace(std::move(up), std::move(further));
                break;
            }
            up = std::move(further);
            SolvePoint lower = fly(Clamp(start - step));
            if (Side(lower.value, target) == 0) return exact(std::move(lower));
            if (Side(lower.value, target) != Side(down.value, target)) {
                bracket.emplace(std::move(lower), std::move(down));
                break;
            }
            down = std::move(lower);
        }
    }
    if (!bracket) {
        result.kind = SolveResult::Kind::kNoBracket;
        return result;
    }

    auto& [low, high] = *bracket;
    const int lowSide = Side(low.value, target);
    while (OrderKey(high.input) - OrderKey(low.input) > 1) {
        const std::uint64_t lowKey = OrderKey(low.input);
        SolvePoint middle = fly(FromOrderKey(lowKey + (OrderKey(high.input) - lowKey) / 2));
        const int side = Side(middle.value, target);
        if (side == 0) return exact(std::move(middle));
        (side == lowSide ? low : high) = std::move(middle);
    }
    result.kind = SolveResult::Kind::kJump;
    result.points = {std::move(low), std::move(high)};
    return result;
}

}  // namespace

SolveResult Solve(const SolveRequest& request, const std::atomic<bool>* cancel) {
    try {
        return Search(request, cancel);
    } catch (const SolveCancelled&) {
        SolveResult stopped;
        stopped.cancelled = true;
        return stopped;
    }
}

// ---- Sample -----------------------------------------------------------------------------------

namespace {

// "P%" as P, or nothing if the text is not a per cent.
std::optional<double> Percent(std::string_view text) {
    if (!text.ends_with('%')) return std::nullopt;
    return ReadStrictNumber(text.substr(0, text.size() - 1));
}

// 53 random bits as a double in [0, 1): every value a multiple of 2^-53, all equally likely.
double Unit(std::mt19937_64& engine) {
    return static_cast<double>(engine() >> 11) * 0x1p-53;
}

// One standard normal draw by the Box-Muller transform, its cosine half only, so that a line
// always takes two words of its generator per spread input. 1 - Unit is in (0, 1], never 0, so
// the logarithm stays finite.
double StandardNormal(std::mt19937_64& engine) {
    const double radius = std::sqrt(-2 * std::log(1 - Unit(engine)));
    return radius * std::cos(2 * std::numbers::pi * Unit(engine));
}

// A uniform draw in a range too wide for its width to be a double, given by the halves of its
// ends: the halves' width always is one. The part of the range beyond the largest double is
// left out, so the draw lies evenly within what a double can hold.
double WideUniform(double lowHalf, double highHalf, double u) {
    constexpr double kHalfMax = std::numeric_limits<double>::max() / 2;
    lowHalf = std::max(lowHalf, -kHalfMax);
    highHalf = std::min(highHalf, kHalfMax);
    return 2 * (lowHalf + (highHalf - lowHalf) * u);
}

}  // namespace

std::optional<Spread> ParseSpread(std::string_view text, std::string& problem) {
    const std::size_t equals = text.find('=');
    const std::optional<int> input =
        equals == std::string_view::npos ? std::nullopt : InputIndex(text.substr(0, equals));
    if (!input) {
        static constexpr std::string_view kInputsWord = CountWord(kLaunchInputs.size());
        problem = "--vary takes INPUT=DIST, INPUT one of the " + std::string(kInputsWord) +
                  " launch columns (" + std::string(kLaunchInputs.front().column) + " ... " +
                  std::string(kLaunchInputs.back().column) + ")";
        return std::nullopt;
    }
    const std::string_view dist = text.substr(equals + 1);
    Spread spread{.input = *input};
    if (dist.starts_with("normal:")) {
        const std::string_view width = dist.substr(7);
        spread.kind = Spread::Kind::kNormal;
        std::optional<double> value = Percent(width);
        spread.percent = value.has_value();
        if (!value) value = ReadStrictNumber(width);
        if (value && *value >= 0) {
            spread.a = *value;
            return spread;
        }
        problem = "normal:SD or normal:P% takes a standard deviation or per cent of at least 0";
        return std::nullopt;
    }
    if (dist.starts_with("uniform:")) {
        const std::string_view range = dist.substr(8);
        spread.kind = Spread::Kind::kUniform;
        const std::size_t colon = range.find(':');
        if (colon == std::string_view::npos) {
            const std::optional<double> value = Percent(range);
            if (value && *value >= 0) {
                spread.percent = true;
                spread.a = *value;
                return spread;
            }
        } else {
            const std::optional<double> low = ReadStrictNumber(range.substr(0, colon));
            const std::optional<double> high = ReadStrictNumber(range.substr(colon + 1));
            if (low && high && *low <= *high) {
                spread.a = *low;
                spread.b = *high;
                return spread;
            }
        }
        problem =
            "uniform:LOW:HIGH takes two numbers, LOW not above HIGH; uniform:P% a per cent "
            "of at least 0";
        return std::nullopt;
    }
    problem = "--vary's distribution is normal:SD, normal:P%, uniform:LOW:HIGH or uniform:P%";
    return std::nullopt;
}

std::optional<std::vector<Spread>> ParseSpreads(std::span<const std::string_view> texts,
                                                std::string& problem) {
    std::vector<Spread> spreads;
    for (const std::string_view text : texts) {
        const std::optional<Spread> spread = ParseSpread(text, problem);
        if (!spread) return std::nullopt;
        for (const Spread& earlier : spreads) {
            if (earlier.input == spread->input) {
                problem = "--vary names ";
                problem += text.substr(0, text.find('='));
                problem += " twice";
                return std::nullopt;
            }
        }
        spreads.push_back(*spread);
    }
    return spreads;
}

std::string LineCountProblem(std::string_view option, long long low) {
    std::string text(option);
    text += " takes a whole number from ";
    text += std::to_string(low);
    text += " to ";
    text += std::to_string(kMaxLineCount);
    text += " (10^18)";
    return text;
}

void AppendInputLine(std::string& out, int steps, const LaunchInputs& inputs) {
    AppendWhole(out, static_cast<unsigned long long>(steps));
    for (const LaunchInput& input : kLaunchInputs) {
        out += ',';
        AppendExactNumber(out, inputs.*input.member);
    }
    out += '\n';
}

namespace {

void AppendQuasiRandomLine(std::string& out, const SampleRequest& request, std::uint64_t index) {
    std::vector<double> point(request.spreads.size());
    SobolFor(point.size(), request.seed).Point(index, point);
    LaunchInputs inputs = request.flight.inputs;
    for (std::size_t d = 0; d < point.size(); ++d) {
        const Spread& spread = request.spreads[d];
        InputOf(inputs, spread.input) =
            SpreadQuantile(spread, InputOf(request.flight.inputs, spread.input), point[d]);
    }
    AppendInputLine(out, request.flight.steps, inputs);
}

}  // namespace

void AppendSampleLine(std::string& out, const SampleRequest& request, std::uint64_t index) {
    if (request.qmc && !request.spreads.empty()) {
        AppendQuasiRandomLine(out, request, index);
        return;
    }
    // std::seed_seq's mixing and mt19937_64's output are both fixed by the C++ standard, unlike
    // the standard library's distributions, which is why the transforms above are our own.
    std::seed_seq seeds{static_cast<std::uint32_t>(request.seed >> 32),
                        static_cast<std::uint32_t>(request.seed),
                        static_cast<std::uint32_t>(index >> 32), static_cast<std::uint32_t>(index)};
    std::mt19937_64 engine(seeds);
    LaunchInputs inputs = request.flight.inputs;
    for (const Spread& spread : request.spreads) {
        double& value = InputOf(inputs, spread.input);
        const double given = InputOf(request.flight.inputs, spread.input);
        const double scale = spread.percent ? std::abs(given) / 100 : 1;
        if (spread.kind == Spread::Kind::kNormal) {
            value = given + spread.a * scale * StandardNormal(engine);
        } else if (spread.percent) {
            const double half = spread.a * scale;
            const double u = Unit(engine);
            value = std::isfinite(2 * half) && std::isfinite(given - half)
                        ? given - half + 2 * half * u
                        : WideUniform(given / 2 - half / 2, given / 2 + half / 2, u);
        } else {
            const double u = Unit(engine);
            value = std::isfinite(spread.b - spread.a) ? spread.a + (spread.b - spread.a) * u
                                                       : WideUniform(spread.a / 2, spread.b / 2, u);
        }
        // Only a spread as wide as the range of a double could leave it; the batch would read
        // "inf" as 0, so the line keeps the largest double instead.
        value = Clamp(value);
    }
    AppendInputLine(out, request.flight.steps, inputs);
}

}  // namespace korvella::design
