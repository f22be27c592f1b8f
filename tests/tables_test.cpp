// The tables of the launch inputs and of the per-second quantities, and the texts built from
// them. The literals here are stated on purpose: they are what users, files and scripts already
// rely on, so a change to a table must show up here as a deliberate edit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "flight_csv.h"
#include "flight_model.h"
#include "flight_record.h"
#include "launch_inputs.h"
#include "readers.h"
#include "window_port.h"

namespace korvella {
namespace {

// Each default is checked three ways: the text the window opens with, that text parsed back by
// ReadNumber with exact double equality, and the matching member of kDefaultInputs, so a text that
// does not read back to the very same value fails here.
TEST(LaunchInputTable, DefaultsAreTheWindowsOpeningTexts) {
    const std::array<std::string_view, 6> texts{"0.025", "0.00138", "20", "7", "0.25", "2"};
    ASSERT_EQ(kLaunchInputs.size(), texts.size());
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        EXPECT_EQ(DefaultText(kLaunchInputs[i]), texts[i]);
        EXPECT_EQ(ReadNumber(texts[i]), kLaunchInputs[i].defaultValue);
        EXPECT_EQ(kDefaultInputs.*kLaunchInputs[i].member, kLaunchInputs[i].defaultValue);
    }
}

TEST(LaunchInputTable, NamesAndLegend) {
    const std::array<std::string_view, 6> columns{
        "volume_m3",       "gas_loss_g_m2_s",      "probe_mass_g",
        "envelope_mass_g", "speed_per_gram_m_s_g", "horizontal_speed_m_s"};
    const std::array<std::string_view, 6> legend{"Объём шара",     "Потеря газа", "Масса зонда",
                                                 "Масса оболочки", "k",           "Vh0"};
    ASSERT_EQ(kLaunchInputs.size(), columns.size());
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        EXPECT_EQ(kLaunchInputs[i].column, columns[i]);
        EXPECT_EQ(kLaunchInputs[i].legendName, legend[i]);
        // The column name leads back to its own index; a name that is no launch input, such as
        // "seconds", gives nullopt.
        EXPECT_EQ(LaunchInputIndex(columns[i]), i);
    }
    EXPECT_EQ(LaunchInputIndex("seconds"), std::nullopt);
}

// Each input's field follows from its place in the table, and the fields' shorthands name the
// input whose member they say.
TEST(LaunchInputTable, FieldsFollowTheTable) {
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // LaunchField(i) must go back to index i and to the address of table entry i itself, not
        // to an equal copy.
        EXPECT_EQ(LaunchInputIndexOf(LaunchField(i)), i);
        EXPECT_EQ(LaunchInputOf(LaunchField(i)), &kLaunchInputs[i]);
        EXPECT_EQ(LaunchInputIndex(kLaunchInputs[i].member), i);
    }
    // Fields outside the six inputs map to no input: nullopt for the index and nullptr for the
    // entry.
    for (const Field other : {Field::kLog, Field::kTickDuration, Field::kHeader}) {
        EXPECT_EQ(LaunchInputIndexOf(other), std::nullopt);
        EXPECT_EQ(LaunchInputOf(other), nullptr);
    }
    EXPECT_EQ(LaunchInputOf(Field::kVolume)->column, "volume_m3");
    EXPECT_EQ(LaunchInputOf(Field::kGasLoss)->column, "gas_loss_g_m2_s");
    EXPECT_EQ(LaunchInputOf(Field::kProbeMass)->column, "probe_mass_g");
    EXPECT_EQ(LaunchInputOf(Field::kEnvelopeMass)->column, "envelope_mass_g");
    EXPECT_EQ(LaunchInputOf(Field::kSpeedPerGram)->column, "speed_per_gram_m_s_g");
    EXPECT_EQ(LaunchInputOf(Field::kHorizontalSpeed)->column, "horizontal_speed_m_s");
}

TEST(LaunchInputTable, EveryMemberAndFieldOnce) {
    // Each member is told apart by the input it fills.
    std::set<std::size_t> members;
    std::set<Field> fields;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // Only member i of a fresh LaunchInputs is set to 1, and every index j whose member then
        // reads 1 is recorded.
        LaunchInputs marked;
        marked.*kLaunchInputs[i].member = 1;
        for (std::size_t j = 0; j < kLaunchInputs.size(); ++j) {
            if (marked.*kLaunchInputs[j].member == 1) members.insert(j);
        }
        // A set of fields shrinks when two inputs share one field, which the size check below then
        // catches.
        fields.insert(kLaunchInputFields[i].field);
    }
    EXPECT_EQ(members.size(), kLaunchInputs.size());
    EXPECT_EQ(fields.size(), kLaunchInputs.size());
    // None of the log, header or tick-duration fields may sit among the launch inputs' fields.
    EXPECT_EQ(fields.count(Field::kLog) + fields.count(Field::kHeader) +
                  fields.count(Field::kTickDuration),
              0u);
}

TEST(QuantityTable, CsvHeaderAndTitles) {
    EXPECT_EQ(kCsvHeader,
              "time_s,altitude_m,pressure_Pa,temperature_C,volume_l,lift_g,vertical_speed_m_s,"
              "horizontal_speed_m_s,distance_m\n");
    const std::array<std::string_view, 8> titles{"Высота, м",
                                                 "Давление, Па",
                                                 "Температура, °C",
                                                 "Объём, л",
                                                 "Подъёмная сила, г",
                                                 "Вертикальная скорость, м/с",
                                                 "Горизонтальная скорость, м/с",
                                                 "Расстояние, м"};
    for (std::size_t i = 0; i < kFlightQuantities.size(); ++i) {
        EXPECT_EQ(kFlightQuantities[i].title, titles[i]);
    }
}

TEST(QuantityTable, CsvRowFollowsTheTable) {
    FlightSample sample;
    sample.time_s = 3;
    double value = 1;
    // Each quantity gets its place in the table, 1 to 8, so the row shows whether AppendCsvRow
    // writes the columns in table order.
    for (const FlightQuantity& quantity : kFlightQuantities) sample.*quantity.member = value++;
    std::string row;
    AppendCsvRow(row, sample);
    // The time comes first, then 1 to 8; whole values are written as bare digits, with no point or
    // exponent.
    EXPECT_EQ(row, "3,1,2,3,4,5,6,7,8\n");
}

TEST(LastSecond, IsTheCountersLargestValue) {
    // 32767 is the largest value of a signed 16-bit integer, and the text form must spell the same
    // number.
    EXPECT_EQ(kLastSecond, 32767);
    EXPECT_EQ(kLastSecondText, "32767");
}

}  // namespace
}  // namespace korvella
