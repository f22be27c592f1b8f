// Standard input and output for flightlog with every read and write checked.
//
// Output: the first failed write or flush is reported once on standard error as
// "flightlog: <reason>" and turns the exit status into 1, so a full disk or a file-size limit can
// no longer pass for success. A reader that goes away is left to SIGPIPE's default, which ends
// the process quietly as every Unix filter does.
//
// Input: lines are taken with read(2), so that a read that fails (standard input a folder, or
// closed) is told apart from the end of the input and reported as
// "flightlog: standard input: <reason>", where a stream would just have ended. A line longer
// than kMaxLineBytes is not kept: it is passed over to its LF and reported as too long, so
// that memory stays bounded by the cap whatever the input, a file without line ends included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvella::design {

// What a read of one line came to.
enum class LineRead {
    kLine,     // a line, handed out
    kTooLong,  // a line longer than kMaxLineBytes, passed over to its end and not handed out
    kEnd,      // the end of the input, or a failed read
};

// Far beyond any line of the batch's or the summary's form (a summary line is under 400 bytes),
// and small enough that a line kept whole costs nothing worth counting.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

// "longer than 65536 bytes", the problem of a line that was passed over.
std::string LineTooLongProblem();

class CheckedOutput {
  public:
    // False once any write has failed; later writes are not attempted.
    bool Write(std::string_view text);
    // Flushes and closes standard output; false if that or any earlier write failed.
    bool Finish();
    bool failed() const { return failed_; }

  private:
    void Fail(int error);
    bool failed_ = false;
};

class CheckedInput {
  public:
    // `name` is how the input is called in the message of a failed read.
    explicit CheckedInput(int fd = 0, std::string_view name = "standard input")
        : fd_(fd), name_(name) {}

    // Reads as far as the first line, so that an input that cannot be read at all is found
    // before anything is written. A UTF-8 byte order mark in front of the first line, as some
    // editors save one, is skipped. False if the read failed.
    bool Start();
    // Fills `line` without its LF; a last line without LF counts too. kEnd at the end of the
    // input or once a read has failed; a line cut short by the failure is not handed out.
    LineRead ReadLine(std::string& line);
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

  private:
    bool Fill();

    int fd_;
    std::string name_;
    std::string buffer_;
    std::size_t start_ = 0;     // where the next line begins
    std::size_t searched_ = 0;  // where the search for its LF goes on
    bool started_ = false;
    bool skipping_ = false;  // passing over a line found too long, up to its LF
    bool ended_ = false;
    int error_ = 0;
};

}  // namespace korvella::design
