// A window made of plain strings, for driving the run control without a toolkit. The log keeps
// its rows oldest first above whatever text it held before them, so adding a row costs the same
// however long the log is, as in the real window. It also counts what a well-behaved run
// control never does (disabling Start once enabled, a negative period), for the fuzzer.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flight_log.h"
#include "launch_inputs.h"
#include "window_port.h"

namespace korvella::support {

class FakeWindow : public WindowPort {
  public:
    FakeWindow() {
        fields[Field::kTickDuration] = "1000";
        for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
            fields[kLaunchInputFields[i].field] = DefaultText(kLaunchInputs[i]);
        }
    }

    std::string FieldText(Field field) const override {
        if (field == Field::kLog) return LogText();
        if (field == Field::kHeader) return header;
        const auto it = fields.find(field);
        return it == fields.end() ? std::string() : it->second;
    }
    void ClearLog() override {
        rows.clear();
        logTail.clear();
        ++clears;
    }
    void AddLogRowAtTop(std::string_view row) override {
        rows.emplace_back(row);
        ++rowsAdded;
    }
    void SetHeaderText(std::string_view text) override { header = text; }
    void SetStartEnabled(bool enabled) override {
        if (!enabled && startWasEnabled) ++startDisabledAfterEnabled;
        startWasEnabled = startWasEnabled || enabled;
        startEnabled = enabled;
    }
    void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    void SetTimerPeriod(Milliseconds p) override {
        if (p.count() < 0) ++negativePeriods;
        period = p;
    }

    void SetStepEnabled(bool enabled) override { stepEnabled = enabled; }

    void ShowLimitNotice(std::optional<DomainLimit> limit) override {
        if (limit) ++limitNoticesShown;
        limitNotice = limit;
    }

    // What the user typed into the log field: it ends up below every row added later.
    void TypeIntoLog(const std::string& text) {
        logTail = LogText() + text;
        rows.clear();
    }

    // The log field's text: newest row first, CR LF after every row, then the older text.
    std::string LogText() const { return korvella::LogText(rows, std::nullopt, logTail); }

    std::map<Field, std::string> fields;
    std::vector<std::string> rows;  // oldest first
    std::string logTail;
    std::string header;
    bool startEnabled = true;  // deliberately wrong until the run control sets it
    bool timerEnabled = true;
    bool stepEnabled = true;  // deliberately wrong until the run control sets it
    Milliseconds period{-1};
    int clears = 0;
    int rowsAdded = 0;
    bool startWasEnabled = false;
    int startDisabledAfterEnabled = 0;
    int negativePeriods = 0;
    std::optional<DomainLimit> limitNotice;
    int limitNoticesShown = 0;
};

}  // namespace korvella::support
