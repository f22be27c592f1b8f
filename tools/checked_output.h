// Standard input and output for flightlog with every read and write checked.
//
// Output: the first failed write or flush is reported once on standard error as
// "flightlog: <reason>" and turns the exit status into 1, so a full disk or a file-size limit can
// no longer pass for success. A reader that goes away is left to SIGPIPE's default, which ends
// the process quietly as every Unix filter does.
//
// Input: lines are taken with read(2), so that a read that fails (standard input a folder, or
// closed) is told apart from the end of the input and reported as
// "flightlog: standard input: <reason>", where a stream would just have ended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvella::flightlog {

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
    // Fills `line` without its LF; a last line without LF counts too. False at the end of the
    // input or once a read has failed; a line cut short by the failure is not handed out.
    bool ReadLine(std::string& line);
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
    bool ended_ = false;
    int error_ = 0;
};

}  // namespace korvella::flightlog
