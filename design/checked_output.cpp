#include "checked_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace korvella::design {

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

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

bool CheckedInput::Start() {
    if (started_) return !failed();
    started_ = true;
    // A pipe may hand over the mark a byte at a time.
    while (buffer_.size() < kByteOrderMark.size() && !ended_ && !failed()) Fill();
    if (std::string_view(buffer_).starts_with(kByteOrderMark)) {
        start_ = searched_ = kByteOrderMark.size();
    }
    return !failed();
}

std::string LineTooLongProblem() {
    return "longer than " + std::to_string(kMaxLineBytes) + " bytes";
}

LineRead CheckedInput::ReadLine(std::string& line) {
    if (!Start()) return LineRead::kEnd;
    while (true) {
        const std::size_t lf = buffer_.find('\n', searched_);
        if (lf != std::string::npos && !skipping_ && lf - start_ <= kMaxLineBytes) {
            line.assign(buffer_, start_, lf - start_);
            start_ = searched_ = lf + 1;
            return LineRead::kLine;
        }
        if (lf != std::string::npos) {
            // The end of a line too long to keep: reading goes on after it.
            skipping_ = false;
            start_ = searched_ = lf + 1;
            return LineRead::kTooLong;
        }
        searched_ = buffer_.size();
        if (!skipping_ && searched_ - start_ > kMaxLineBytes) skipping_ = true;
        // What is passed over is not kept: the buffer holds at most the cap and one read.
        if (skipping_) start_ = searched_;
        if (failed()) return LineRead::kEnd;
        if (ended_) {
            if (skipping_) {
                skipping_ = false;
                return LineRead::kTooLong;
            }
            if (start_ == buffer_.size()) return LineRead::kEnd;
            line.assign(buffer_, start_);
            start_ = searched_ = buffer_.size();
            return LineRead::kLine;
        }
        Fill();
    }
}

bool CheckedInput::Fill() {
    // The lines already handed out go; the start of the next one moves to the front.
    buffer_.erase(0, start_);
    searched_ -= start_;
    start_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kReadBytes);
    ssize_t got = 0;
    do {
        got = ::read(fd_, buffer_.data() + kept, kReadBytes);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        error_ = errno;
        buffer_.resize(kept);
        std::fprintf(stderr, "flightlog: %s: %s\n", name_.c_str(), std::strerror(error_));
        return false;
    }
    buffer_.resize(kept + static_cast<std::size_t>(got));
    if (got == 0) ended_ = true;
    return got > 0;
}

}  // namespace korvella::design
