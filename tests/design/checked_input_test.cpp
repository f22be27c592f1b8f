// flightlog's standard input taken line by line: lines as std::getline would give them, a byte
// order mark skipped at the start only, and a read that fails told apart from the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "checked_output.h"

namespace korvella::design {
namespace {

// Stands for a line that was passed over as too long.
const std::string kTooLongMark = "<too long>";

// The raw bytes and the lines they should split into, with kTooLongMark in place of any line
// passed over as too long.
struct InputCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedInputLines : public ::testing::TestWithParam<InputCase> {};

// The bytes come from a file, so that long lines span several reads.
TEST_P(CheckedInputLines, SplitsTheInputAsGetlineWould) {
    // fflush pushes the bytes down to the descriptor, and lseek rewinds the descriptor itself,
    // because CheckedInput reads the descriptor rather than the FILE buffer.
    const InputCase& c = GetParam();
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(c.bytes.data(), 1, c.bytes.size(), file), c.bytes.size());
    ASSERT_EQ(std::fflush(file), 0);
    ASSERT_EQ(::lseek(fileno(file), 0, SEEK_SET), 0);

    CheckedInput input(fileno(file));
    // Start must succeed before any ReadLine. Given the mark-skipping cases below, it is where a
    // leading mark is checked.
    ASSERT_TRUE(input.Start());
    std::vector<std::string> lines;
    std::string line;
    // Any result other than kLine or kEnd is recorded as the too-long mark and the contents of
    // line are ignored.
    for (LineRead read; (read = input.ReadLine(line)) != LineRead::kEnd;) {
        lines.push_back(read == LineRead::kLine ? line : kTooLongMark);
    }
    std::fclose(file);
    // failed() is still consulted after the file is closed, so it reports state kept from the
    // reads.
    EXPECT_FALSE(input.failed());
    EXPECT_EQ(lines, c.lines);
}

const std::string kMark = "\xEF\xBB\xBF";
// A line of exactly kMaxLineBytes is accepted and one more byte makes it too long. In the CR LF
// case, kLongLine plus its CR is one byte over, so the CR counts toward the limit.
const std::string kLongLine(kMaxLineBytes, 'x');
const std::string kTooLong(kMaxLineBytes + 1, 'x');

INSTANTIATE_TEST_SUITE_P(
    Inputs, CheckedInputLines,
    ::testing::Values(
        InputCase{"empty", "", {}}, InputCase{"blank_lines", "\n\n", {"", ""}},
        InputCase{"last_line_without_lf", "a\nb", {"a", "b"}},
        InputCase{"cr_left_to_the_line_parser", "a\r\n", {"a\r"}},
        InputCase{"mark_skipped_before_the_first_line", kMark + "1,2\n3\n", {"1,2", "3"}},
        InputCase{"mark_alone", kMark, {}},
        InputCase{"mark_kept_after_the_start", "a\n" + kMark + "b\n", {"a", kMark + "b"}},
        InputCase{"part_of_a_mark_kept", "\xEF\xBBx\n", {"\xEF\xBBx"}},
        InputCase{
            "lines_across_reads", kLongLine + "\nz\n" + kLongLine, {kLongLine, "z", kLongLine}},
        InputCase{"too_long_by_a_byte_then_resumes",
                  "a\n" + kTooLong + "\nb\n",
                  {"a", kTooLongMark, "b"}},
        InputCase{"too_long_across_many_reads",
                  std::string(5 * kMaxLineBytes, '1') + "\n" + kLongLine,
                  {kTooLongMark, kLongLine}},
        InputCase{"too_long_without_a_line_end", "a\n" + kTooLong, {"a", kTooLongMark}},
        InputCase{"too_long_with_cr_lf", kLongLine + "\r\nb", {kTooLongMark, "b"}}),
    [](const auto& info) { return info.param.name; });

// open yields the descriptor under test, possibly -1, and error is the errno value expected from
// it.
struct UnreadableCase {
    std::string name;
    int (*open)();
    int error;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckedInputUnreadable : public ::testing::TestWithParam<UnreadableCase> {};

// Start fails and ReadLine returns kEnd as it would at the end of input. Only failed() and error()
// tell this apart from an empty input.
TEST_P(CheckedInputUnreadable, FailsWithTheReasonInsteadOfEnding) {
    const UnreadableCase& c = GetParam();
    const int fd = c.open();
    CheckedInput input(fd);
    EXPECT_FALSE(input.Start());
    std::string line;
    EXPECT_EQ(input.ReadLine(line), LineRead::kEnd);
    EXPECT_TRUE(input.failed());
    EXPECT_EQ(input.error(), c.error);
    // Only a descriptor that was actually opened is closed.
    if (fd >= 0) ::close(fd);
}

// Reading a directory fails with EISDIR, and descriptor -1 fails with EBADF.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, CheckedInputUnreadable,
    ::testing::Values(UnreadableCase{"folder", [] { return ::open(".", O_RDONLY); }, EISDIR},
                      UnreadableCase{"closed", [] { return -1; }, EBADF}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvella::design
