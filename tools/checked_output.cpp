#include "checked_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvella::flightlog {

bool CheckedOutput::Write(std::string_view text) {
    if (failed_) return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Fail(errno);
    return !failed_;
}

bool CheckedOutput::Finish() {
    if (failed_) return false;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Fail(errno);
        return false;
    }
    // Closing can still fail on file systems that report errors only then (NFS, some FUSE).
    errno = 0;
    if (std::fclose(stdout) != 0) Fail(errno);
    return !failed_;
}

void CheckedOutput::Fail(int error) {
    failed_ = true;
    const char* reason = error != 0 ? std::strerror(error) : "write error";
    std::fprintf(stderr, "flightlog: %s\n", reason);
}

}  // namespace korvella::flightlog
