// The envelope's part form, in which parts of a spread flown apart (flightlog --envelope --part)
// join into exactly the envelope of them all in one go (--from-parts): a part's header line, its
// rows (LINE,time_s and the quantities, at the seconds it reports) and its end line; and the
// join, which refuses at the first line that keeps the parts from joining exactly.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "envelope.h"
#include "flight_batch.h"
#include "flight_csv.h"

namespace korvella::spread {

// "# envelope part: F of N flights, lines L1 to L2, seconds 0 to S, every K s": the numbers
// between these texts, then kToLandingText for a part whose flights end at their landing.
inline constexpr std::array<std::string_view, 7> kPartHeaderTexts{
    "# envelope part: ", " of ", " flights, lines ", " to ", ", seconds 0 to ", ", every ", " s"};
inline constexpr std::string_view kPartEnd = "# end of part";

struct PartHeader {
    long long flights = 0;                  // in this part
    long long of = 0;                       // in the whole spread
    long long firstLine = 0, lastLine = 0;  // of its flights; 0 and 0 for a part without any
    long long steps = 0;
    long long every = 0;
    bool toLanding = false;
};

std::string PartHeaderText(const PartHeader& part);
std::optional<PartHeader> ReadPartHeader(std::string_view text);

class PartJoin {
  public:
    // False, with `problem`, at the first line that keeps the parts from joining exactly.
    bool Take(std::string_view line, std::string& problem) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) return true;
        if (line.starts_with('#')) return line == kPartEnd ? End(problem) : Begin(line, problem);
        if (!inPart_) {
            problem = "a row outside a part (a part begins with \"# envelope part: \")";
            return false;
        }
        if (line == kRowHeader) return true;
        return Row(line, problem);
    }

    // False, with `problem`, when the parts read are not the whole spread.
    bool Finish(std::string& problem) const {
        if (inPart_) {
            problem = "the last part is cut short: it has no \"# end of part\" line";
            return false;
        }
        if (!first_) {
            problem = "no part of an envelope in the input (see --envelope --part)";
            return false;
        }
        if (total_ != first_->of) {
            problem = "the parts hold " + std::to_string(total_) + " of the " +
                      std::to_string(first_->of) + " flights";
            return false;
        }
        return true;
    }

    // The envelope of every part's flights, reporting up to the largest STEPS of them all, as
    // one go over all their lines does. Once, after Finish.
    Envelope Joined() {
        Envelope joined(static_cast<int>(steps_), static_cast<int>(first_->every),
                        first_->toLanding);
        joined.Merge(std::move(*store_));
        return joined;
    }

  private:
    static constexpr std::string_view kRowHeaderText = "line,";
    inline static const std::string kRowHeader = [] {
        std::string text(kRowHeaderText);
        text += kCsvHeader.substr(0, kCsvHeader.size() - 1);
        return text;
    }();

    bool Begin(std::string_view line, std::string& problem) {
        const std::optional<PartHeader> header = ReadPartHeader(line);
        if (!header) {
            problem =
                "not a part's header line (\"# envelope part: F of N flights, lines L1 to "
                "L2, seconds 0 to S, every K s\")";
            return false;
        }
        if (inPart_) {
            problem = "a part begins before the one above it ended: that one is cut short";
            return false;
        }
        if (first_ && (header->of != first_->of || header->every != first_->every)) {
            problem =
                "this part is of another envelope than the first: parts join when made "
                "with the same --part N and K (give them all the same --every K where "
                "their lines' largest STEPS differ)";
            return false;
        }
        if (first_ && header->toLanding != first_->toLanding) {
            problem =
                "this part's flights end at their landing and the first part's do not, or the "
                "other way round: parts join when made alike with or without --to-landing";
            return false;
        }
        // The store takes every second a part reports; the joined envelope reports up to the
        // largest STEPS of all, and must fit for that.
        const long long steps = std::max(steps_, header->steps);
        if (header->of > static_cast<long long>(kEnvelopeMaxFlights) ||
            header->steps > design::kMaxSteps || header->every < 1 || header->every > kMaxEvery ||
            EnvelopeStoreBytes(static_cast<std::uint64_t>(header->of), static_cast<int>(steps),
                               static_cast<int>(header->every)) > kEnvelopeStoreBytes) {
            problem = EnvelopeFitProblem(static_cast<std::uint64_t>(header->of),
                                         static_cast<int>(steps), static_cast<int>(header->every));
            return false;
        }
        if (!first_) {
            first_ = header;
            store_.emplace(design::kMaxSteps, static_cast<int>(header->every));
        }
        steps_ = steps;
        if (total_ + header->flights > header->of) {
            problem = "the parts hold more than the " + std::to_string(header->of) + " flights";
            return false;
        }
        if (header->flights > 0) {
            for (const auto& [low, high] : ranges_) {
                if (header->firstLine <= high && low <= header->lastLine) {
                    problem = "this part's lines overlap another part's (a part given twice?)";
                    return false;
                }
            }
            ranges_.emplace_back(header->firstLine, header->lastLine);
        }
        current_ = *header;
        inPart_ = true;
        flights_ = 0;
        lastLine_ = 0;
        return true;
    }

    bool End(std::string& problem) {
        if (!inPart_) {
            problem = "\"# end of part\" without a part";
            return false;
        }
        if (flights_ != current_.flights) {
            problem = "the part holds " + std::to_string(flights_) + " flights, its header says " +
                      std::to_string(current_.flights);
            return false;
        }
        inPart_ = false;
        total_ += flights_;
        if (total_ > first_->of) {
            problem = "the parts hold more than the " + std::to_string(first_->of) + " flights";
            return false;
        }
        return true;
    }

    bool Row(std::string_view row, std::string& problem) {
        const std::size_t comma = row.find(',');
        long long line = 0;
        const char* end = row.data() + (comma == std::string_view::npos ? row.size() : comma);
        if (std::from_chars(row.data(), end, line).ptr != end) {
            problem = kRowShapeProblem;
            return false;
        }
        // The header bounds what the rows may hold, so that the store keeps to its budget.
        const std::string_view rest =
            comma == std::string_view::npos ? std::string_view{} : row.substr(comma + 1);
        long long second = -1;
        const auto [at, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), second);
        if (ec != std::errc{} || at == rest.data() + rest.size() || *at != ',' || second < 0 ||
            second > current_.steps) {
            problem = "time_s is not a second from 0 to the part's last";
            return false;
        }
        // A part holds only the seconds it reports; any other row was not written by --part.
        if (second % current_.every != 0) {
            problem = "time_s " + std::to_string(second) +
                      " is not a second the part reports (every " + std::to_string(current_.every) +
                      " s)";
            return false;
        }
        if (line != lastLine_) {
            if (line < current_.firstLine || line > current_.lastLine || line < lastLine_) {
                problem = "the row's line is not within its part's lines, in order";
                return false;
            }
            if (second != 0) {
                problem = "a flight's rows do not begin at its launch, second 0";
                return false;
            }
            if (++flights_ > current_.flights) {
                problem = "the part holds more flights than its header says";
                return false;
            }
            lastLine_ = line;
        }
        return store_->AddCsvRow(row, problem);
    }

    std::optional<PartHeader> first_;
    std::optional<Envelope> store_;
    std::vector<std::pair<long long, long long>> ranges_;
    long long steps_ = 0;  // the largest of the parts'
    PartHeader current_;
    bool inPart_ = false;
    long long flights_ = 0;  // in the current part
    long long lastLine_ = 0;
    long long total_ = 0;
};

}  // namespace korvella::spread
