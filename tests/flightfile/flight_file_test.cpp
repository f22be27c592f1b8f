// The flight file: what a written file reads back as, byte for byte, and every refusal with its
// message.
#include "flight_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace korvella {
namespace {

// A complete file as the window writes one.
FlightFile FullFlight() {
    // Every optional part is set, so round trips and refusals cover title, note, tick and spread
    // as well as the inputs.
    FlightFile flight = DefaultFlightFile();
    flight.inputs[0] = "0,03";  // kept as typed, though the window reads it as 0
    // A leading space and a non-ASCII unit must survive unchanged, since inputs are stored as the
    // typed text.
    flight.inputs[2] = " 25.5 г";
    flight.tickMs = "250";
    // A tab, double quotes, a backslash and a DEL byte. The expected bytes in the next test show
    // that the first three are escaped on writing and DEL is written raw.
    flight.title = "Полёт «над полем»\t\"кавычки\" \\ и \x7f";
    flight.note = "Две строки\nвторая";
    // The largest 64-bit seed, to reach the top of the seed's range. The vary entries name input 1
    // before input 0, so their order must be kept as listed, not sorted by input.
    flight.spread = FlightSpread{.n = 1000,
                                 .seed = 18446744073709551615ULL,
                                 .vary = {{.input = 1, .dist = "uniform:10%", .spread = {}},
                                          {.input = 0, .dist = "normal:0.001", .spread = {}}}};
    return flight;
}

TEST(FlightFile, WrittenBytesReadBackAndWriteTheSameBytes) {
    // Both the default file and the full one are written, read back and written again. The second
    // writing must match the first byte for byte, and each part read must equal the part written.
    for (const FlightFile& flight : {DefaultFlightFile(), FullFlight()}) {
        const std::string bytes = FlightFileBytes(flight);
        const FlightFileRead read = ParseFlightFile(bytes, "a.korvella");
        ASSERT_TRUE(read.flight) << read.problem;
        EXPECT_EQ(read.flight->inputs, flight.inputs);
        EXPECT_EQ(read.flight->title, flight.title);
        EXPECT_EQ(read.flight->note, flight.note);
        EXPECT_EQ(read.flight->tickMs, flight.tickMs);
        EXPECT_EQ(FlightFileBytes(*read.flight), bytes);
    }
}

// With spread and note removed, the keys come in the order format, version, title, inputs,
// tick_ms. Nesting is indented by two spaces and a newline ends the file. The tab, quotes and
// backslash are escaped, while Cyrillic letters, guillemets and DEL go out as raw UTF-8.
TEST(FlightFile, KeysStandInAFixedOrderAsUtf8) {
    FlightFile flight = FullFlight();
    flight.spread.reset();
    flight.note.reset();
    EXPECT_EQ(FlightFileBytes(flight),
              "{\n"
              "  \"format\": \"korvella-flight\",\n"
              "  \"version\": 1,\n"
              "  \"title\": \"Полёт «над полем»\\t\\\"кавычки\\\" \\\\ и \x7f\",\n"
              "  \"inputs\": {\n"
              "    \"volume_m3\": \"0,03\",\n"
              "    \"gas_loss_g_m2_s\": \"0.00138\",\n"
              "    \"probe_mass_g\": \" 25.5 г\",\n"
              "    \"envelope_mass_g\": \"7\",\n"
              "    \"speed_per_gram_m_s_g\": \"0.25\",\n"
              "    \"horizontal_speed_m_s\": \"2\"\n"
              "  },\n"
              "  \"tick_ms\": \"250\"\n"
              "}\n");
}

// "uniform:10%" becomes a uniform spread on input 1 with percent set and a = 10. "normal:0.001"
// becomes a normal spread on input 0 with a = 0.001. SampleSpreads keeps the file's order.
TEST(FlightFile, SpreadIsReadInSampleTermsInItsOrder) {
    const FlightFileRead read = ParseFlightFile(FlightFileBytes(FullFlight()), "s.korvella");
    ASSERT_TRUE(read.flight) << read.problem;
    ASSERT_TRUE(read.flight->spread);
    EXPECT_EQ(read.flight->spread->n, 1000U);
    EXPECT_EQ(read.flight->spread->seed, 18446744073709551615ULL);
    const std::vector<design::Spread> spreads = SampleSpreads(*read.flight);
    ASSERT_EQ(spreads.size(), 2U);
    EXPECT_EQ(spreads[0].input, 1);
    EXPECT_EQ(spreads[0].kind, design::Spread::Kind::kUniform);
    EXPECT_TRUE(spreads[0].percent);
    EXPECT_EQ(spreads[0].a, 10);
    EXPECT_EQ(spreads[1].input, 0);
    EXPECT_EQ(spreads[1].kind, design::Spread::Kind::kNormal);
    EXPECT_EQ(spreads[1].a, 0.001);
}

// The six inputs and what else a file holds, around `inputs`' inner text.
std::string Document(const std::string& inputs, const std::string& rest = {}) {
    // The given text becomes the inner text of the inputs object, and `rest`, which must begin
    // with its own comma, is spliced in after it.
    return "{\"format\": \"korvella-flight\", \"version\": 1, \"inputs\": {" + inputs + "}" + rest +
           "}";
}
// The six inputs mix quoted texts and bare numbers. volume_m3 is the quoted "0.025" that
// WithVolume replaces.
const std::string kSixInputs =
    "\"volume_m3\": \"0.025\", \"gas_loss_g_m2_s\": 0.00138, \"probe_mass_g\": 20, "
    "\"envelope_mass_g\": \"7\", \"speed_per_gram_m_s_g\": \"0.25\", \"horizontal_speed_m_s\": 2";

struct Accepted {
    const char* name;
    std::string bytes;
    double volume;  // what the window reads volume_m3 as
    // The text kept for volume_m3. A bare number is kept as the reader writes it back, not as
    // typed: 1e300 is kept as "1e+300" and -0.0 as "-0".
    const char* volumeText;
};

void PrintTo(const Accepted& c, std::ostream* out) {
    *out << c.name;
}

class AcceptedFile : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedFile, ReadsAsTheWindowReadsItsFields) {
    const FlightFileRead read = ParseFlightFile(GetParam().bytes, "ok.korvella");
    ASSERT_TRUE(read.flight) << read.problem;
    EXPECT_EQ(read.flight->inputs[0], GetParam().volumeText);
    // Compared as bit patterns so that -0.0 and 0.0, which compare equal as doubles, are told
    // apart.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(InputsOf(*read.flight).volume),
              std::bit_cast<std::uint64_t>(GetParam().volume));
    // The bare numbers 20 and 0.00138 from kSixInputs must read as exactly those values.
    EXPECT_EQ(InputsOf(*read.flight).probeMass, 20);
    EXPECT_EQ(InputsOf(*read.flight).gasLoss, 0.00138);
}

std::string WithVolume(const std::string& volume) {
    std::string inputs = kSixInputs;
    // Replaces the seven characters of "0.025", quotes included, with any JSON text: a number, a
    // quoted text, null, an array and so on.
    inputs.replace(inputs.find("\"0.025\""), 7, volume);
    return Document(inputs);
}

// A flight with `keys` keys of no meaning besides its inputs, and `again` once more after them.
std::string ManyKeys(int keys, const std::string& again = {}) {
    std::string unknown;
    // Keys k0, k1, and so on, each holding [0], all in the top-level object beside format, version
    // and inputs.
    for (int i = 0; i < keys; ++i) unknown += ", \"k" + std::to_string(i) + "\": [0]";
    // Repeating a name already used, such as k7, puts a duplicate key in that same object.
    if (!again.empty()) unknown += ", \"" + again + "\": 0";
    return Document(kSixInputs, unknown);
}

// The text "1e400" is kept as typed and reads as the largest double, while the bare number 1e400
// is refused further down. "0,5" reads as 0, as the window's field reads it. A BOM ahead of the
// document, and 60,000 keys of no meaning, are passed over.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedFile,
    testing::Values(
        Accepted{"texts_and_numbers", Document(kSixInputs), 0.025, "0.025"},
        Accepted{
            "extra_keys_passed_over",
            Document(kSixInputs, ", \"colour\": [1, {\"deep\": null}], \"title\": \"t\"") + "\n",
            0.025, "0.025"},
        Accepted{"byte_order_mark", "\xEF\xBB\xBF" + Document(kSixInputs), 0.025, "0.025"},
        Accepted{"number_1e300", WithVolume("1e300"), 1e300, "1e+300"},
        Accepted{"text_1e400_saturates_as_typed", WithVolume("\"1e400\""), 1.7976931348623157e308,
                 "1e400"},
        Accepted{"negative_number", WithVolume("-0.5"), -0.5, "-0.5"},
        // Zero keeps its sign however it is written.
        Accepted{"minus_zero", WithVolume("-0"), -0.0, "-0"},
        Accepted{"minus_zero_point_zero", WithVolume("-0.0"), -0.0, "-0"},
        Accepted{"minus_zero_text", WithVolume("\"-0\""), -0.0, "-0"},
        Accepted{"zero", WithVolume("0"), 0.0, "0"},
        Accepted{"many_keys_of_no_meaning", ManyKeys(60'000), 0.025, "0.025"},
        Accepted{"comma_text_reads_as_the_field_does", WithVolume("\"0,5\""), 0, "0,5"}),
    [](const testing::TestParamInfo<Accepted>& info) { return info.param.name; });

// Bytes that must fail, with the whole expected problem, starting with the name passed to the
// parser.
struct Refused {
    const char* name;
    std::string bytes;
    std::string problem;
};

void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.name;
}

class RefusedFile : public testing::TestWithParam<Refused> {};

// A refusal leaves no flight, and its problem must match the expected text exactly.
TEST_P(RefusedFile, IsRefusedWithItsReason) {
    const FlightFileRead read = ParseFlightFile(GetParam().bytes, "bad.korvella");
    EXPECT_FALSE(read.flight);
    EXPECT_EQ(read.problem, GetParam().problem);
}

// Key "x" holds `levels` nested empty arrays. With the top object counted, that is levels + 1
// levels of nesting: Deep(63) gives 64 and Deep(64) gives 65.
std::string Deep(int levels) {
    return Document(kSixInputs, ", \"x\": " + std::string(levels, '[') + std::string(levels, ']'));
}

// Columns count characters, not bytes, as the Cyrillic title shows. Exactly kMaxFlightFileBytes of
// spaces passes the size bound and fails as white space, while one byte more fails on size.
// Overlong versions are cut to 60 digits and an ellipsis. A million '[' hits the depth bound, and
// the note case reports the document's full byte count.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    testing::Values(
        Refused{"empty", "", "bad.korvella: the file is empty"},
        Refused{"blank", " \n\t\r\n",
                "bad.korvella: the file holds no JSON value, only white space"},
        Refused{"a_megabyte_of_spaces", std::string(kMaxFlightFileBytes, ' '),
                "bad.korvella: the file holds no JSON value, only white space"},
        Refused{"not_json_line_and_column", "{\n  \"format\": \"korvella-flight\",\n  oops\n}",
                "bad.korvella: not JSON at line 3, column 3: invalid literal; last read: "
                "'\"korvella-flight\",<U+000A>  o'; expected string literal"},
        Refused{"cut_short", "{\"format\": \"korvella-flight\",",
                "bad.korvella: not JSON at line 1, column 30: unexpected end of input; "
                "expected string literal"},
        Refused{"column_counts_characters", "{\"title\": \"Полёт\" x}",
                "bad.korvella: not JSON at line 1, column 19: invalid literal; last read: "
                "'\"Полёт\" x'; expected '}'"},
        Refused{"invalid_utf8", "{\"title\": \"\xC3\x28\"}",
                "bad.korvella: not JSON at line 1, column 13: invalid string: ill-formed "
                "UTF-8 byte; last read: '\"\xC3('"},
        Refused{"an_array", "[1, 2]", "bad.korvella: not a Korvella flight: not a JSON object"},
        // A document that is a bare number with a point or exponent once read past the reader's
        // stack of objects.
        Refused{"a_bare_fraction", "1e-308",
                "bad.korvella: not a Korvella flight: not a JSON object"},
        Refused{"other_format", "{\"format\": \"geojson\", \"version\": 1}",
                "bad.korvella: not a Korvella flight: \"format\" is not \"korvella-flight\""},
        Refused{"no_format", "{\"version\": 1}",
                "bad.korvella: not a Korvella flight: \"format\" is not \"korvella-flight\""},
        Refused{"newer_version",
                "{\"format\": \"korvella-flight\", \"version\": 2, \"inputs\": {}}",
                "bad.korvella: version 2 is newer than this program reads (1)"},
        Refused{"version_zero", "{\"format\": \"korvella-flight\", \"version\": 0}",
                "bad.korvella: version 0 does not exist"},
        Refused{"version_text", "{\"format\": \"korvella-flight\", \"version\": \"1\"}",
                "bad.korvella: \"version\" must be a whole number"},
        Refused{"version_written_with_a_point",
                "{\"format\": \"korvella-flight\", \"version\": 1.0}",
                "bad.korvella: \"version\" must be a whole number without a decimal point or "
                "exponent, not 1.0"},
        Refused{"version_written_with_an_exponent",
                "{\"format\": \"korvella-flight\", \"version\": 1e0}",
                "bad.korvella: \"version\" must be a whole number without a decimal point or "
                "exponent, not 1.0"},
        Refused{"version_fractional", "{\"format\": \"korvella-flight\", \"version\": 1.5}",
                "bad.korvella: \"version\" must be a whole number without a decimal point or "
                "exponent, not 1.5"},
        Refused{"version_beyond_64_bits",
                "{\"format\": \"korvella-flight\", \"version\": 99999999999999999999}",
                "bad.korvella: version 99999999999999999999 is newer than this program reads (1)"},
        Refused{"version_below_64_bits",
                "{\"format\": \"korvella-flight\", \"version\": -99999999999999999999}",
                "bad.korvella: version -99999999999999999999 does not exist"},
        Refused{"version_of_a_thousand_digits",
                "{\"format\": \"korvella-flight\", \"version\": " + std::string(300, '9') + "}",
                "bad.korvella: version " + std::string(60, '9') +
                    "… is newer than this program reads (1)"},
        Refused{"no_inputs", "{\"format\": \"korvella-flight\", \"version\": 1}",
                "bad.korvella: \"inputs\" must be an object of the six launch inputs"},
        Refused{"unknown_input", Document(kSixInputs + ", \"mass_g\": 1"),
                "bad.korvella: unknown input \"mass_g\" (the inputs are volume_m3, "
                "gas_loss_g_m2_s, probe_mass_g, envelope_mass_g, speed_per_gram_m_s_g and "
                "horizontal_speed_m_s)"},
        Refused{"missing_input", Document(kSixInputs.substr(0, kSixInputs.find(", \"probe"))),
                "bad.korvella: input \"probe_mass_g\" is missing"},
        Refused{"input_twice", Document(kSixInputs + ", \"volume_m3\": 1"),
                "bad.korvella: the key \"volume_m3\" appears twice in one object"},
        Refused{"key_twice_among_a_hundred_thousand", ManyKeys(60'000, "k7"),
                "bad.korvella: the key \"k7\" appears twice in one object"},
        Refused{"unknown_input_after_the_six",
                Document(kSixInputs + ", \"a\": 1, \"b\": {}, \"c\": 2"),
                "bad.korvella: unknown input \"a\" (the inputs are volume_m3, "
                "gas_loss_g_m2_s, probe_mass_g, envelope_mass_g, speed_per_gram_m_s_g and "
                "horizontal_speed_m_s)"},
        Refused{"input_null", WithVolume("null"),
                "bad.korvella: input \"volume_m3\" must be a text or a number"},
        Refused{"input_true", WithVolume("true"),
                "bad.korvella: input \"volume_m3\" must be a text or a number"},
        Refused{"input_array", WithVolume("[1]"),
                "bad.korvella: input \"volume_m3\" must be a text or a number"},
        Refused{"number_1e400", WithVolume("1e400"),
                "bad.korvella: not JSON: number overflow parsing '1e400' (beyond the range of a "
                "number)"},
        Refused{"tick_object", Document(kSixInputs, ", \"tick_ms\": {}"),
                "bad.korvella: \"tick_ms\" must be a text or a number"},
        Refused{"title_number", Document(kSixInputs, ", \"title\": 5"),
                "bad.korvella: \"title\" must be a text"},
        Refused{"spread_no_seed", Document(kSixInputs, ", \"spread\": {\"n\": 5}"),
                "bad.korvella: \"spread\" has no \"seed\""},
        Refused{"spread_negative_n", Document(kSixInputs, ", \"spread\": {\"n\": -5, \"seed\": 1}"),
                "bad.korvella: \"spread\"'s \"n\" must be a whole number from 1 to 1000000"},
        Refused{"spread_huge_n", Document(kSixInputs, ", \"spread\": {\"n\": 1e300, \"seed\": 1}"),
                "bad.korvella: \"spread\"'s \"n\" must be a whole number from 1 to 1000000"},
        // The spread window's bounds are the reader's: what it cannot fly is no spread.
        Refused{"spread_of_no_flights",
                Document(kSixInputs, ", \"spread\": {\"n\": 0, \"seed\": 1}"),
                "bad.korvella: \"spread\"'s \"n\" must be a whole number from 1 to 1000000"},
        Refused{"spread_beyond_the_window",
                Document(kSixInputs, ", \"spread\": {\"n\": 1000001, \"seed\": 1}"),
                "bad.korvella: \"spread\"'s \"n\" must be a whole number from 1 to 1000000"},
        Refused{"spread_seed_beyond_64_bits",
                Document(kSixInputs, ", \"spread\": {\"n\": 1, \"seed\": 18446744073709551616}"),
                "bad.korvella: \"spread\"'s \"seed\" must be a whole number from 0 to 2^64 - 1"},
        Refused{"spread_unknown_input",
                Document(kSixInputs,
                         ", \"spread\": {\"n\": 1, \"seed\": 1, \"vary\": {\"k\": \"normal:1\"}}"),
                "bad.korvella: unknown input \"k\" in \"vary\" (the inputs are volume_m3, "
                "gas_loss_g_m2_s, probe_mass_g, envelope_mass_g, speed_per_gram_m_s_g and "
                "horizontal_speed_m_s)"},
        Refused{"spread_bad_dist",
                Document(kSixInputs,
                         ", \"spread\": {\"n\": 1, \"seed\": 1, \"vary\": "
                         "{\"volume_m3\": \"uniform:3:1\"}}"),
                "bad.korvella: \"vary\"'s \"volume_m3\": uniform:LOW:HIGH takes two numbers, LOW "
                "not above HIGH; uniform:P% a per cent of at least 0"},
        Refused{"spread_dist_number",
                Document(kSixInputs,
                         ", \"spread\": {\"n\": 1, \"seed\": 1, \"vary\": "
                         "{\"volume_m3\": 5}}"),
                "bad.korvella: \"vary\"'s \"volume_m3\" must be a text such as \"normal:5%\""},
        Refused{"nested_too_deep", Deep(64), "bad.korvella: nested deeper than 64 levels"},
        Refused{"nested_a_million_deep", std::string(1'000'000, '['),
                "bad.korvella: nested deeper than 64 levels"},
        Refused{"above_one_megabyte", std::string(kMaxFlightFileBytes + 1, ' '),
                "bad.korvella: larger than 1 MB (1048577 bytes): not a flight file"},
        Refused{
            "a_note_of_one_megabyte",
            Document(kSixInputs, ", \"note\": \"" + std::string(kMaxFlightFileBytes, 'x') + "\""),
            "bad.korvella: larger than 1 MB (1048796 bytes): not a flight file"}),
    [](const testing::TestParamInfo<Refused>& info) { return info.param.name; });

// Deep(63), counted with the top object, is exactly 64 levels, the deepest the reader accepts.
TEST(FlightFile, NestingUpToTheBoundIsRead) {
    EXPECT_TRUE(ParseFlightFile(Deep(63), "deep.korvella").flight);
}

class FlightFileOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        // Each test gets its own folder, named with the process id so that test processes running
        // at once do not share one. TearDown removes the folder and everything in it.
        folder_ = std::filesystem::temp_directory_path() /
                  ("flight_file_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path Write(const char* name, const std::string& bytes) {
        const std::filesystem::path path = folder_ / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed back.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path folder_;
};

TEST_F(FlightFileOnDisk, LoadsWhatWasWritten) {
    // Reading from disk must give back the same flight as reading the bytes directly, checked by
    // writing it again.
    const std::string bytes = FlightFileBytes(FullFlight());
    const FlightFileRead read = LoadFlightFile(Write("full.korvella", bytes));
    ASSERT_TRUE(read.flight) << read.problem;
    EXPECT_EQ(FlightFileBytes(*read.flight), bytes);
}

TEST_F(FlightFileOnDisk, RefusesWhatCannotBeAFlightBeforeReadingIt) {
    const std::filesystem::path big = Write("big.korvella", "{}");
    // Grows the file to 3 * 1048576 = 3145728 bytes. Its size alone must refuse it, before its
    // contents are read.
    std::filesystem::resize_file(big, 3 * kMaxFlightFileBytes);
    EXPECT_EQ(LoadFlightFile(big).problem,
              big.string() + ": larger than 1 MB (3145728 bytes): not a flight file");
    // A folder is refused with its own message.
    EXPECT_EQ(LoadFlightFile(folder_).problem, folder_.string() + ": a folder, not a flight file");
    const std::filesystem::path missing = folder_ / "none.korvella";
    // A missing path carries the system's error text after the path.
    EXPECT_EQ(LoadFlightFile(missing).problem, missing.string() + ": No such file or directory");
}

// What is no regular file is refused at once, whatever its name, without waiting for a writer or
// reading what a device would give without end.
struct NotAFile {
    const char* name;
    // Makes the thing at `path`, or gives the path of one that is there already.
    std::filesystem::path (*make)(const std::filesystem::path& path);
    // The fault whose reason kind and English text the refusal must carry.
    FlightFileFault fault;
};

void PrintTo(const NotAFile& c, std::ostream* out) {
    *out << c.name;
}

class NotAFileOnDisk : public FlightFileOnDisk, public testing::WithParamInterface<NotAFile> {};

// make returns an empty path when it could not create the thing, and that fails the test before
// anything is loaded.
TEST_P(NotAFileOnDisk, IsRefusedWithoutWaiting) {
    const std::filesystem::path path = GetParam().make(folder_ / "thing.korvella");
    ASSERT_FALSE(path.empty());
    const FlightFileRead read = LoadFlightFile(path);
    EXPECT_FALSE(read.flight);
    // kFlightFileFaults is indexed by the fault's enum value. The reason must point at that very
    // entry's kind, compared by address.
    const ReasonKind& kind = kFlightFileFaults[static_cast<std::size_t>(GetParam().fault)].kind;
    EXPECT_EQ(read.reason.kind, &kind);
    EXPECT_EQ(read.problem, path.string() + ": " + std::string(kind.english));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAFileOnDisk,
    testing::Values(
        NotAFile{"fifo",
                 [](const std::filesystem::path& path) {
                     // A named pipe, readable and writable by its owner only. Opening it for
                     // reading would wait for a writer.
                     return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::filesystem::path();
                 },
                 FlightFileFault::kPipe},
        NotAFile{"folder",
                 [](const std::filesystem::path& path) {
                     // create_directory returns false when it creates nothing, and that is treated
                     // as failure here.
                     return std::filesystem::create_directory(path) ? path
                                                                    : std::filesystem::path();
                 },
                 FlightFileFault::kFolder},
        NotAFile{"endless_device",
                 [](const std::filesystem::path&) { return std::filesystem::path("/dev/zero"); },
                 FlightFileFault::kDevice},
        NotAFile{"empty_device",
                 [](const std::filesystem::path&) { return std::filesystem::path("/dev/null"); },
                 FlightFileFault::kDevice},
        NotAFile{"socket",
                 [](const std::filesystem::path& path) {
                     sockaddr_un address{};
                     address.sun_family = AF_UNIX;
                     const std::string name = path.string();
                     // sun_path must hold the name plus a terminating zero, which the zeroed
                     // address already supplies. A longer temporary path cannot be bound, so this
                     // case returns empty.
                     if (name.size() >= sizeof(address.sun_path)) return std::filesystem::path();
                     name.copy(address.sun_path, name.size());
                     // Binding creates the socket's file at the path. Closing the descriptor at
                     // once leaves that file in place for the loader to find.
                     const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     const bool bound =
                         fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                                           sizeof address) == 0;
                     if (fd >= 0) ::close(fd);
                     return bound ? path : std::filesystem::path();
                 },
                 FlightFileFault::kSocket}),
    [](const testing::TestParamInfo<NotAFile>& info) { return info.param.name; });

}  // namespace
}  // namespace korvella
