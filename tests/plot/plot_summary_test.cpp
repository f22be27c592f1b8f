// The sentences below the plot, without a window: a figure written for reading in either number
// format, and each kind of flight put into words (not flown, never rose, refused at once, came
// down, not down yet, will not come down, behind the launch point, tiny and huge values).
#include "plot_summary.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "number_format.h"

namespace {

using korvella::DomainLimit;
using korvella::RunState;

// Infinity serves both as a figure to be put into words and as a launch volume that the model
// refuses at once.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds the number format from a named locale. In the expected texts, "C" writes a decimal point
// and "ru_RU" writes a decimal comma.
korvella::NumberFormat FormatOf(const char* locale) {
    return korvella::NumberFormatOf(QLocale(QString::fromLatin1(locale)));
}

// One figure case. The name labels the test and its failures, the locale chooses the format, and
// the text is the exact UTF-8 string expected for the value.
struct FigureCase {
    const char* name;
    const char* locale;
    double value;
    const char* text;
};

// GoogleTest prints a parameter with PrintTo in failure messages, so a failing case is shown by
// its name rather than as raw bytes of the struct.
void PrintTo(const FigureCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadableFigure : public ::testing::TestWithParam<FigureCase> {};

// The QString is compared through toStdString, so the Cyrillic words are matched as UTF-8 bytes
// against the literals.
TEST_P(ReadableFigure, IsWrittenForReading) {
    const FigureCase& c = GetParam();
    EXPECT_EQ(korvella::ReadableFigure(c.value, FormatOf(c.locale)).toStdString(), c.text);
}

// Ordinary values keep one decimal (12.34 gives "12,3"). Values below 1 in size keep their digits
// (0.0289). Negative zero loses its sign. 123456789012345 stays fixed, while 1e15 and beyond
// switch to exponent form with the locale's separator. Infinities and NaN are words whatever the
// locale. The lambda names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadableFigure,
    ::testing::Values(
        FigureCase{"ordinaryOneDecimal", "ru_RU", 12.34, "12,3"},
        FigureCase{"ordinaryInC", "C", -12.34, "-12.3"},
        FigureCase{"smallKeepsItsDigits", "ru_RU", 0.0289, "0,0289"},
        FigureCase{"smallAndNegative", "ru_RU", -0.5, "-0,5"},
        FigureCase{"negativeZero", "ru_RU", -0.0, "0,0"}, FigureCase{"zero", "C", 0.0, "0.0"},
        FigureCase{"justBelowTheExponentForm", "C", 123456789012345.0, "123456789012345.0"},
        FigureCase{"exponentFrom1e15", "ru_RU", 1e15, "1E+15"},
        FigureCase{"hugeWithTheLocalesSeparator", "ru_RU", -2.5e300, "-2,5E+300"},
        FigureCase{"largestDouble", "C", std::numeric_limits<double>::max(), "1.79769E+308"},
        FigureCase{"tiny", "C", 1e-7, "1E-07"},
        FigureCase{"infinity", "ru_RU", kInf, "бесконечность"},
        FigureCase{"minusInfinity", "C", -kInf, "минус бесконечность"},
        FigureCase{"notANumber", "C", std::numeric_limits<double>::quiet_NaN(), "не число"}),
    [](const auto& info) { return std::string(info.param.name); });

// A flight as its launch volume and a few seconds given as altitude, distance and volume,
// summarised by the same builder the window uses.
struct SentenceCase {
    // Case name, used for the test instance and by PrintTo.
    const char* name;
    const char* locale;
    // Launch volume in litres as the sentence writes it; the set-up state takes it divided by
    // 1000.
    double launchVolume;
    // Per-second altitudes, starting at second 1; distances and volumes must be the same length.
    std::vector<double> altitudes;
    std::vector<double> distances;
    std::vector<double> volumes;
    // The model limit that stopped the flight, or empty when the user stopped it or it still runs.
    std::optional<DomainLimit> refusedBy;
    // The run state, which chooses the sentence's last line.
    RunState state;
    // Whether the note that some values lie off the plot is added.
    bool valuesOffPlot;
    // The whole expected summary, lines joined by newlines.
    const char* text;
};

void PrintTo(const SentenceCase& c, std::ostream* out) {
    *out << c.name;
}

class SummaryText : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SummaryText, IsTrueForEveryKindOfFlight) {
    const SentenceCase& c = GetParam();
    // Asserted rather than expected, because unequal lengths would make the loop below index past
    // the end of a shorter vector.
    ASSERT_EQ(c.distances.size(), c.altitudes.size());
    ASSERT_EQ(c.volumes.size(), c.altitudes.size());
    korvella::FlightState afterSetUp;
    // For example, 25 becomes 0.025 here, and the second-0 line reads "объём 25.0 л".
    afterSetUp.V2 = c.launchVolume / 1000;
    korvella::FlightRun flight;
    flight.number = 1;
    // Start records the launch as second 0, so it must come before any Add.
    flight.record.Start(afterSetUp);
    for (std::size_t i = 0; i < c.altitudes.size(); ++i) {
        korvella::FlightSample second;
        // Seconds count from 1 after the launch: altitudes {10, 20, 5, -1} become seconds 1 to 4,
        // and cameDown lands at 4.
        second.time_s = static_cast<int>(i) + 1;
        second.altitude_m = c.altitudes[i];
        second.distance_m = c.distances[i];
        second.volume_l = c.volumes[i];
        flight.record.Add(second);
    }
    // Summarize reads only the record, so the limit reaches the text only through the flight
    // passed to SummaryText.
    flight.refusedBy = c.refusedBy;
    // The same two steps the window takes: figures from the record first, then words from figures,
    // state and flight.
    const korvella::FlightSummary summary =
        korvella::Summarize(flight.record.launch(), flight.record.seconds());
    EXPECT_EQ(korvella::SummaryText(summary, c.state, flight, FormatOf(c.locale), c.valuesOffPlot)
                  .toStdString(),
              c.text);
}

// A flight's altitudes, distances or volumes, second by second.
using Values = std::vector<double>;

// Short aliases that keep the case table below readable.
constexpr RunState kReady = RunState::kReady;
constexpr RunState kRunning = RunState::kRunning;
// An empty limit, for flights the model never refused.
constexpr std::optional<DomainLimit> kNoLimit;

// Across the cases, the sentence order is peak, landing or its absence, the state at the last
// second, the off-plot note, then the state line. A landing behind the launch point gives the
// distance unsigned and then the signed value (2,5 and -2,5). Zero distance says "на месте пуска".
// A tiny volume keeps 0,0289, and a distance of 2e300 is written in exponent form alongside the
// off-plot note.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryText,
    ::testing::Values(
        SentenceCase{"setUpNotFlownYet", "C", 25.0, Values{}, Values{}, Values{}, kNoLimit, kReady,
                     false,
                     "На 0 с: высота 0.0 м, расстояние 0.0 м, объём 25.0 л.\nГотов к пуску."},
        // The core summary gives this flight a landing at second 1.
        SentenceCase{"neverRose", "C", 25.0, Values{-0.5, -1.5}, Values{2, 4}, Values{25, 24.5},
                     kNoLimit, kReady, false,
                     "Шар не поднялся.\nНа 2 с: высота -1.5 м, расстояние 4.0 м, объём 24.5 л.\n"
                     "Остановлен пользователем."},
        // Nothing was flown that could have failed to rise: the limit says what happened.
        SentenceCase{"refusedAtOnceWithAnInfiniteVolume", "ru_RU", kInf, Values{}, Values{},
                     Values{}, DomainLimit::kNonFinite, kReady, true,
                     "На 0 с: высота 0,0 м, расстояние 0,0 м, объём бесконечность.\n"
                     "Часть значений лежит за пределами графика.\n"
                     "Остановлен у предела модели: значение вышло за пределы представимых "
                     "чисел."},
        SentenceCase{"refusedAtItsFirstSecondByTheTopOfTheAtmosphere", "C", 25.0, Values{},
                     Values{}, Values{}, DomainLimit::kPressureBase, kReady, false,
                     "На 0 с: высота 0.0 м, расстояние 0.0 м, объём 25.0 л.\n"
                     "Остановлен у предела модели: шар поднялся до верха стандартной "
                     "атмосферы."},
        SentenceCase{"cameDown", "C", 25.0, Values{10, 20, 5, -1}, Values{3, 6, 9, 12.5},
                     Values{25, 25, 25, 25}, kNoLimit, kReady, false,
                     "Наибольшая высота 20.0 м на 2 с.\nПриземление на 4 с, в 12.5 м от места "
                     "пуска.\nНа 4 с: высота -1.0 м, расстояние 12.5 м, объём 25.0 л.\n"
                     "Остановлен пользователем."},
        SentenceCase{"notDownYet", "C", 25.0, Values{10, 20, 15}, Values{1, 2, 3},
                     Values{25, 25, 25}, kNoLimit, kRunning, false,
                     "Наибольшая высота 20.0 м на 2 с.\nШар ещё не опустился до высоты пуска.\n"
                     "На 3 с: высота 15.0 м, расстояние 3.0 м, объём 25.0 л.\nПолёт идёт."},
        SentenceCase{"willNotComeDown", "C", 25.0, Values{10, 20, 30}, Values{1, 2, 3},
                     Values{25, 25, 25}, DomainLimit::kPressureBase, kReady, false,
                     "Наибольшая высота 30.0 м на 3 с.\n"
                     "Шар не опустится: полёт остановлен у предела модели.\n"
                     "На 3 с: высота 30.0 м, расстояние 3.0 м, объём 25.0 л.\n"
                     "Остановлен у предела модели: шар поднялся до верха стандартной "
                     "атмосферы."},
        SentenceCase{"cameDownBehindTheLaunchPoint", "ru_RU", 25.0, Values{5, 3, 0},
                     Values{-1, -2, -2.5}, Values{25, 25, 25}, kNoLimit, kReady, false,
                     "Наибольшая высота 5,0 м на 1 с.\n"
                     "Приземление на 3 с, в 2,5 м от места пуска (расстояние -2,5 м).\n"
                     "На 3 с: высота 0,0 м, расстояние -2,5 м, объём 25,0 л.\n"
                     "Остановлен пользователем."},
        SentenceCase{"cameDownWhereItRose", "C", 25.0, Values{5, 0}, Values{0, 0}, Values{25, 25},
                     kNoLimit, kReady, false,
                     "Наибольшая высота 5.0 м на 1 с.\nПриземление на 2 с, на месте пуска.\n"
                     "На 2 с: высота 0.0 м, расстояние 0.0 м, объём 25.0 л.\n"
                     "Остановлен пользователем."},
        SentenceCase{"tinyVolume", "ru_RU", 0.03, Values{1, 2}, Values{0.5, 1},
                     Values{0.03, 0.0289}, kNoLimit, kRunning, false,
                     "Наибольшая высота 2,0 м на 2 с.\nШар ещё не опустился до высоты пуска.\n"
                     "На 2 с: высота 2,0 м, расстояние 1,0 м, объём 0,0289 л.\nПолёт идёт."},
        SentenceCase{"hugeDistance", "ru_RU", 25.0, Values{1, 2}, Values{1e300, 2e300},
                     Values{25, 25}, kNoLimit, kRunning, true,
                     "Наибольшая высота 2,0 м на 2 с.\nШар ещё не опустился до высоты пуска.\n"
                     "На 2 с: высота 2,0 м, расстояние 2E+300 м, объём 25,0 л.\n"
                     "Часть значений лежит за пределами графика.\nПолёт идёт."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
