// Fuzz target: the run control driven by an arbitrary sequence of window events through a fake
// window made of plain strings. The first byte picks the user's number format; then each event
// is an opcode byte followed by its operands:
//   0 Enter data   1 Start   2 Stop   3 one tick
//   4 edit: field byte (Text2..Text8), length byte, that many bytes of new text
//   5 timer event: two bytes of delay (low 15 bits: amount, top bit: seconds instead of ms)
// After every event the window must agree with the run control's state: Start never disabled
// once enabled, no row before set-up, the log only growing at its top between set-ups, the
// first row after Enter data numbered 000001 and each further row one more, the timer enabled
// exactly while running, and the period never negative.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fake_window.h"
#include "flight_log.h"
#include "fuzz_check.h"
#include "readers.h"
#include "row_grammar.h"
#include "run_control.h"
#include "window_port.h"

using namespace korvella;

namespace {

using support::FakeWindow;

// The fields a user edits: the tick duration, then each launch input's in the table's order.
constexpr auto kEditable = [] {
    std::array<Field, 1 + kLaunchInputFields.size()> fields{Field::kTickDuration};
    for (std::size_t i = 0; i < kLaunchInputFields.size(); ++i) {
        fields[i + 1] = kLaunchInputFields[i].field;
    }
    return fields;
}();

NumberFormat FormatFromByte(std::uint8_t choice) {
    NumberFormat format;
    format.decimalSeparator = (choice & 1) ? "," : ".";
    format.groupSeparator = (choice & 2) ? "\u00a0" : ",";
    format.negativeSign = (choice & 4) ? "\u2212" : "-";
    return format;
}

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view Bytes(std::size_t n) {
        n = std::min(n, size_ - at_);
        const std::string_view out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Expectations {
    bool setUp = false;
    bool anyRow = false;
    int lastCounter = 0;  // of the top row; 0 while the flight has no row yet
};

// The rows a handler added, each checked for its form and its counter.
void CheckNewRows(const FakeWindow& window, std::size_t before, Expectations& expect,
                  std::string_view separator) {
    const auto& rows = window.rows;
    for (std::size_t i = before; i < rows.size(); ++i) {
        // Each new row is the next second: one more than the row below it.
        const std::string problem = support::RowProblem(rows[i], separator, expect.lastCounter + 1);
        FUZZ_CHECK(problem.empty(), problem);
        ++expect.lastCounter;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const NumberFormat format = FormatFromByte(in.Byte());
    const std::string_view separator = format.decimalSeparator;
    FakeWindow window;
    RunControl control(window, format);
    control.OnOpen();
    FUZZ_CHECK(!window.startEnabled && !window.timerEnabled, "opening state");
    FUZZ_CHECK(window.period == RunControl::kOpeningPeriod, "opening period");

    Expectations expect;
    auto now = TickPacer::Clock::time_point{} + std::chrono::hours(1);
    while (!in.done()) {
        const RunState stateBefore = control.state();
        const Milliseconds periodBefore = control.period();
        const std::size_t rowsBefore = window.rows.size();
        const std::string topBefore = rowsBefore ? window.rows.back() : "";
        const int clearsBefore = window.clears;
        const int addedBefore = window.rowsAdded;
        bool enteredData = false;
        std::optional<RunState> wantedState;  // for the buttons, whose outcome is fixed
        std::optional<Milliseconds> editedPeriod;
        int reportedRows = -1;
        bool singleTick = false;

        switch (in.Byte() % 6) {
            case 0:
                control.OnEnterData();
                enteredData = true;
                break;
            case 1:
                control.OnStart();
                // Start before set-up is a click on a disabled button.
                wantedState = stateBefore == RunState::kNotSetUp ? stateBefore : RunState::kRunning;
                break;
            case 2:
                control.OnStop();
                wantedState = stateBefore == RunState::kNotSetUp ? stateBefore : RunState::kReady;
                break;
            case 3:
                reportedRows = control.OnTick() ? 1 : 0;
                singleTick = true;
                break;
            case 4: {
                const Field field = kEditable[in.Byte() % kEditable.size()];
                window.fields[field] = in.Bytes(in.Byte());
                if (field == Field::kTickDuration) {
                    control.OnTickDurationChanged();
                    const auto read =
                        ReadWholeNumber(window.FieldText(Field::kTickDuration), format);
                    editedPeriod = read && *read >= 0 ? Milliseconds{*read} : periodBefore;
                }
                break;
            }
            case 5: {
                const unsigned low = in.Byte();
                const unsigned high = in.Byte();
                const unsigned amount = ((high & 0x7f) << 8) | low;
                now += (high & 0x80) ? std::chrono::duration_cast<TickPacer::Clock::duration>(
                                           std::chrono::seconds(amount))
                                     : std::chrono::duration_cast<TickPacer::Clock::duration>(
                                           std::chrono::milliseconds(amount));
                reportedRows = control.OnTimer(now);
                FUZZ_CHECK(reportedRows >= 0 && reportedRows <= TickPacer::kMaxBurst,
                           "burst out of range");
                break;
            }
        }

        const int added = window.rowsAdded - addedBefore;
        const auto& rows = window.rows;

        // Controls agree with the run state.
        FUZZ_CHECK(window.timerEnabled == (control.state() == RunState::kRunning),
                   "timer enabled state differs from the run state");
        FUZZ_CHECK(window.startEnabled == (control.state() != RunState::kNotSetUp),
                   "Start enabled before set-up, or not after it");
        FUZZ_CHECK(control.period().count() >= 0, "negative period");
        FUZZ_CHECK(window.negativePeriods == 0, "negative timer period");
        FUZZ_CHECK(window.startDisabledAfterEnabled == 0, "Start disabled after it was enabled");
        FUZZ_CHECK(window.period == control.period(), "timer period differs");
        FUZZ_CHECK(
            editedPeriod ? control.period() == *editedPeriod : control.period() == periodBefore,
            "period changed other than by its field");

        // Transitions.
        if (wantedState) FUZZ_CHECK(control.state() == *wantedState, "Start or Stop went astray");
        if (enteredData) {
            FUZZ_CHECK(window.clears == clearsBefore + 1 && rows.empty() && added == 0,
                       "Enter data must leave exactly an empty log");
            FUZZ_CHECK(control.state() ==
                           (stateBefore == RunState::kNotSetUp ? RunState::kReady : stateBefore),
                       "Enter data changed the run state");
            FUZZ_CHECK(control.flight().tek == 0 && control.flight().result.empty(),
                       "Enter data did not start a new flight");
            expect.setUp = true;
            expect.lastCounter = 0;
            continue;
        }
        FUZZ_CHECK(window.clears == clearsBefore, "log cleared other than by Enter data");

        // The previous log is a suffix of the new one: the rows below are those that were
        // there, and anything new sits above them.
        FUZZ_CHECK(rows.size() == rowsBefore + static_cast<std::size_t>(added),
                   "rows vanished from the log");
        FUZZ_CHECK(rowsBefore == 0 || rows[rowsBefore - 1] == topBefore, "an old row changed");
        FUZZ_CHECK(expect.setUp || added == 0, "row written before set-up");
        FUZZ_CHECK(added == 0 || stateBefore == RunState::kRunning,
                   "row written while not running");
        if (reportedRows >= 0) {
            FUZZ_CHECK(added == reportedRows, "rows written differ from the rows reported");
        } else {
            FUZZ_CHECK(added == 0, "a row from an event that is no tick");
        }
        CheckNewRows(window, rowsBefore, expect, separator);
        if (added > 0) {
            // The flight's record keeps the Vh the step returned for its latest second.
            const double vh =
                control.history().current().record.seconds().back().horizontal_speed_m_s;
            const std::string problem =
                support::RowValueProblem(rows.back(), control.flight(), vh, separator);
            FUZZ_CHECK(problem.empty(), problem);
            expect.anyRow = true;
        }
        FUZZ_CHECK(window.header == (expect.anyRow ? kLogHeader : ""),
                   "header differs from the rows written");
        // Only a refused second stops a running flight on a tick; it stops it for good, until
        // the user starts it again.
        if (reportedRows >= 0 && stateBefore == RunState::kRunning &&
            control.state() != RunState::kRunning) {
            FUZZ_CHECK(control.state() == RunState::kReady && control.lastRefusal(),
                       "a tick stopped the flight without a refusal");
        }
        if (singleTick && stateBefore == RunState::kRunning && added == 0) {
            FUZZ_CHECK(control.state() == RunState::kReady && control.lastRefusal(),
                       "a running flight skipped a tick without refusing it");
        }
    }
    return 0;
}
