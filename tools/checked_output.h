// Standard output for flightlog with every write checked: the first failed write or flush is
// reported once on standard error as "flightlog: <reason>" and turns the exit status into 1, so
// a full disk or a file-size limit can no longer pass for success. A reader that goes away is
// left to SIGPIPE's default, which ends the process quietly as every Unix filter does.
#pragma once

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

}  // namespace korvella::flightlog
