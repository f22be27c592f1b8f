// A window made of plain strings, for driving the run control without a toolkit. The log keeps
// its rows in a vector (newest last) above whatever text it held before them, so adding a row
// costs the same however long the log is, as in the real window.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "log/flight_log.h"
#include "ui/window_port.h"

namespace korvella {

class FakeWindow : public WindowPort {
public:
    FakeWindow() {
        fields[Field::kTickDuration] = "1000";
        fields[Field::kVolume] = "0.025";
        fields[Field::kGasLoss] = "0.00138";
        fields[Field::kProbeMass] = "20";
        fields[Field::kEnvelopeMass] = "7";
        fields[Field::kSpeedPerGram] = "0.25";
        fields[Field::kHorizontalSpeed] = "2";
    }

    std::string FieldText(Field field) const override {
        if (field == Field::kLog) return LogText();
        const auto it = fields.find(field);
        return it == fields.end() ? std::string() : it->second;
    }
    void ClearLog() override {
        rows.clear();
        logTail.clear();
        ++clears;
    }
    void AddLogRowAtTop(std::string_view row) override { rows.emplace_back(row); }
    void SetHeaderText(std::string_view text) override { header = text; }
    void SetStartEnabled(bool enabled) override { startEnabled = enabled; }
    void SetTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    void SetTimerPeriod(Milliseconds p) override { period = p; }

    // What the user typed into the log field: it ends up below every row added later.
    void TypeIntoLog(const std::string& text) {
        logTail = LogText() + text;
        rows.clear();
    }

    std::string LogText() const {
        std::string text;
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            text += *row;
            text += kLogLineEnd;
        }
        return text + logTail;
    }

    std::map<Field, std::string> fields;
    std::vector<std::string> rows;  // newest last
    std::string logTail;
    std::string header;
    bool startEnabled = true;  // deliberately wrong until the run control sets it
    bool timerEnabled = true;
    Milliseconds period{-1};
    int clears = 0;
};

}  // namespace korvella
