// Why a flight file is refused: each kind of fault once, with its English (flightlog, the Python
// module) and its Russian source, which a window shows in its own language through the
// translation context "Reason". The values go in for %1, %2, ... in both; where a value is a
// launch input's column, the row says which, and a window puts the input's label after the
// values, for its own text to name the input as its field does.
//
// Several syntax faults share one English sentence, nlohmann's own words for the fault being
// its third value, but each has a Russian sentence of its own: the window cannot word a value.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "fixed_text.h"
#include "launch_inputs.h"
#include "reason.h"
#include "translatable.h"

namespace korvella {

// Each enumerator's value is its row's index in kFlightFileFaults, since none is given a value and
// so they count up from 0; a new fault goes in at the same place in both lists, or the
// static_assert below stops the build.
enum class FlightFileFault {
    // The file as a file.
    kNoSuchFile,
    // Like kNoSuchFile, its English is just "%1": the caller passes the English sentence as the
    // first value, while the Russian text is fixed.
    kNoAccess,
    // The English is again the first value whole; the Russian puts the second value in as "%2"
    // after its own words.
    kSystem,
    // No values: from here to kSocket, each names the kind of thing found in place of a regular
    // file, in both languages.
    kFolder,
    kPipe,
    kDevice,
    kSocket,
    // The catch-all for a path that is not a regular file and is none of the four kinds above.
    kNotRegular,
    // %1 is the size in bytes. The "1 MB" in both texts is written out by hand to match
    // kMaxFlightFileBytes, so changing that bound means changing these sentences too.
    kTooLarge,
    // Unlike kTooLarge, it takes no size value; both texts state only the bound.
    kGrewTooLarge,
    // Zero bytes, kept apart from kOnlyWhiteSpace, where there are bytes but every one of them is
    // white space.
    kEmpty,
    kOnlyWhiteSpace,
    // Its JSON.
    kJsonCutShort,
    // From here to kJsonOutOfPlace, the English is kNotJson with line, column and nlohmann's
    // words; this one's Russian uses only %1 and %2, the line and the column.
    kJsonStrayCharacter,
    kJsonBadUtf8,
    kJsonControlCharacter,
    kJsonUnclosedText,
    kJsonBadEscape,
    kJsonBadNumber,
    // Text after the top-level value, e.g. a second object; its Russian text gives the place but
    // not %4.
    kJsonMoreAfterValue,
    // Its Russian quotes %4, the text read last, as the thing out of place.
    kJsonOutOfPlace,
    // Not a kNotJson row: both texts take one value, %1, the number as written in the file.
    kNumberOverflow,
    // %1 is the depth the English calls the limit, which the header's kMaxFlightFileDepth sets at
    // 64.
    kTooDeep,
    // %1 is the key. Keys this version does not know are checked for this too, though they are not
    // kept.
    kKeyTwice,
    // Its meaning.
    kNotAnObject,
    // The English writes out "korvella-flight", the same text as kFlightFileFormat, by hand; the
    // two must change together.
    kNotKorvella,
    // No values: the version is present but is not a whole number.
    kVersionNotWhole,
    // %1 is the version as written, such as 1.0 or 1e0, refused even though its value is whole.
    kVersionWritten,
    // %1 is the file's version and %2 the version this program reads, in both languages.
    kVersionNewer,
    kVersionNone,
    // No values in either language; the English text is built at compile time with the inputs'
    // count, and the Russian names no count.
    kInputsNotObject,
    // %1 is the key found under "inputs" and %2 the list of the known inputs.
    kUnknownInput,
    // Its inputValue is 0: the one value is the input's column, and a window puts its label after
    // it as %2, e.g. values {"v0"} read in Russian as «Label» (v0).
    kInputMissing,
    // Worded like kInputMissing: the column is value 0, the window's label is %2.
    kInputNotTextOrNumber,
    kTickNotTextOrNumber,
    // %1 is the key whose value had to be a text, such as "title" or "note".
    kNotAText,
    kSpreadNotObject,
    kSpreadLacks,
    // %1 names the spread's key, %2 and %3 the bounds; for "n" those would be kMinSpreadFlights,
    // 1, and kMaxSpreadFlights, 1'000'000.
    kSpreadCount,
    kVaryNotObject,
    kVaryUnknownInput,
    // Value 0 is the column; the Russian adds the window's label as %2 and quotes "normal:5%" as
    // an example.
    kVaryNotAText,
    // Shares kVaryFault with the next two: %1 the column, %2 the fault in English; the Russian
    // skips %2, states the rule itself, and takes the label as %3.
    kVaryNormal,
    kVaryUniform,
    // The distribution's name is neither normal nor uniform; the Russian lists all four forms the
    // value may take.
    kVaryDistribution,
    // Its lesson and a student's work.
    kLessonNotObject,
    kLessonNotAList,
    // %1 the unknown name, %2 the list it appears in ("locked" or "hidden"), %3 the known inputs.
    kLessonUnknownInput,
    // Two values, the column then the list's name, so the window's label comes in as %3.
    kLessonInputTwice,
    kLessonRangesNotObject,
    kLessonRangeNotPair,
    // An input that is locked or hidden may not also be given a range in "ranges".
    kLessonRangeOfFixed,
    // Four values, the column, the input's value and the range's two ends, so in Russian the label
    // is %5.
    kLessonOutsideRange,
    kLessonQuestionsNotList,
    // %1 is the largest number of questions a lesson may ask.
    kLessonTooManyQuestions,
    // %1 is the question's number, %2 the summary's columns it may name.
    kLessonQuestionColumn,
    kLessonQuestionTolerance,
    // %1 names the field in full, since the same rule applies to the lesson's several texts.
    kLessonText,
    // A file with "work" is a work file, and one that has no "lesson" is refused.
    kWorkWithoutLesson,
    kWorkNotObject,
    kWorkStudent,
    // %1 is the lesson's question count, which sets how long the list must be.
    kWorkPredictions,
    // The English carries the fault's detail as %2; the Russian gives only the flight's number and
    // states what each flight needs.
    kWorkFlights,
};

// One row of kFlightFileFaults: which fault, its two texts, and which value, if any, names an
// input.
struct FlightFileFaultRow {
    // Always equal to the row's own index in kFlightFileFaults, as the static_assert below
    // requires.
    FlightFileFault fault;
    // Built from two texts, the English first and the Russian source second, marked for the
    // "Reason" translation context.
    ReasonKind kind;
    // The value (from 0) that is a launch input's column, if one is.
    std::optional<std::size_t> inputValue;
};

namespace flight_file_reasons {
// An empty optional, for the rows whose values name no launch input.
inline constexpr std::optional<std::size_t> kNoInput;
// English for every syntax fault: line, column, nlohmann's words. The Russian texts take the
// line, the column and (%4) the text read last.
inline constexpr std::string_view kNotJson = "not JSON at line %1, column %2: %3";
// %1 is the input's column in "vary" and %2 the fault in English, shared by the three vary
// distribution faults.
inline constexpr std::string_view kVaryFault = "\"vary\"'s \"%1\": %2";
// The inputs' count as their table has it; the window's wording names none, having no
// Russian word from CountWord.
inline constexpr auto kWriteInputsNotObject = [](auto sink) {
    // The writer hands its text to `sink` in pieces, so that one writer can both measure and fill
    // the fixed text below.
    sink("\"inputs\" must be an object of the ");
    // CountWord turns the table's size into the word the sentence uses, so the English follows
    // kLaunchInputs if inputs are added.
    sink(CountWord(kLaunchInputs.size()));
    sink(" launch inputs");
};
// FixedTextLength runs the writer once to get the length, used as a template argument and so fixed
// at compile time, and FixedText fills a buffer of exactly that size.
inline constexpr auto kInputsNotObjectText =
    FixedText<FixedTextLength(kWriteInputsNotObject)>(kWriteInputsNotObject);
}  // namespace flight_file_reasons

// In FlightFileFault's order.
inline constexpr std::array kFlightFileFaults = [] {
    using F = FlightFileFault;
    using flight_file_reasons::kNoInput;
    using flight_file_reasons::kNotJson;
    using flight_file_reasons::kVaryFault;
    // Value 0 as a column: rows given this have the input's column as their first value.
    constexpr std::optional<std::size_t> first = 0;
    // The array's element type and size are both deduced from the rows written here, so its size
    // is the number of rows.
    return std::array{
        FlightFileFaultRow{F::kNoSuchFile,
                           {"%1", KORVELLA_TRANSLATE_NOOP("Reason", "такого файла нет")},
                           kNoInput},
        FlightFileFaultRow{F::kNoAccess,
                           {"%1", KORVELLA_TRANSLATE_NOOP("Reason", "нет права читать файл")},
                           kNoInput},
        FlightFileFaultRow{
            F::kSystem,
            {"%1", KORVELLA_TRANSLATE_NOOP("Reason", "файл не читается: ошибка системы %2")},
            kNoInput},
        FlightFileFaultRow{F::kFolder,
                           {"a folder, not a flight file",
                            KORVELLA_TRANSLATE_NOOP("Reason", "это папка, а не файл полёта")},
                           kNoInput},
        FlightFileFaultRow{
            F::kPipe,
            {"a named pipe (FIFO), not a regular file",
             KORVELLA_TRANSLATE_NOOP("Reason", "это именованный канал (FIFO), а не обычный файл")},
            kNoInput},
        FlightFileFaultRow{F::kDevice,
                           {"a device, not a regular file",
                            KORVELLA_TRANSLATE_NOOP("Reason", "это устройство, а не обычный файл")},
                           kNoInput},
        FlightFileFaultRow{F::kSocket,
                           {"a socket, not a regular file",
                            KORVELLA_TRANSLATE_NOOP("Reason", "это сокет, а не обычный файл")},
                           kNoInput},
        FlightFileFaultRow{
            F::kNotRegular,
            {"not a regular file", KORVELLA_TRANSLATE_NOOP("Reason", "это не обычный файл")},
            kNoInput},
        FlightFileFaultRow{F::kTooLarge,
                           {"larger than 1 MB (%1 bytes): not a flight file",
                            KORVELLA_TRANSLATE_NOOP(
                                "Reason", "больше 1 МБ (размер в байтах: %1): не файл полёта")},
                           kNoInput},
        FlightFileFaultRow{F::kGrewTooLarge,
                           {"larger than 1 MB: not a flight file",
                            KORVELLA_TRANSLATE_NOOP("Reason", "больше 1 МБ: не файл полёта")},
                           kNoInput},
        FlightFileFaultRow{F::kEmpty,
                           {"the file is empty", KORVELLA_TRANSLATE_NOOP("Reason", "файл пуст")},
                           kNoInput},
        FlightFileFaultRow{
            F::kOnlyWhiteSpace,
            {"the file holds no JSON value, only white space",
             KORVELLA_TRANSLATE_NOOP("Reason", "в файле нет значения JSON, одни пробелы")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonCutShort,
            {kNotJson,
             KORVELLA_TRANSLATE_NOOP("Reason", "не JSON: файл обрывается (строка %1, столбец %2)")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonStrayCharacter,
            {kNotJson,
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "не JSON: лишний знак в строке %1, столбце %2 (прочитано: %4)")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonBadUtf8,
            {kNotJson, KORVELLA_TRANSLATE_NOOP(
                           "Reason", "не JSON: байт не по правилам UTF-8 в строке %1, столбце %2")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonControlCharacter,
            {kNotJson, KORVELLA_TRANSLATE_NOOP("Reason",
                                               "не JSON: управляющий знак в тексте без обратной "
                                               "косой черты, строка %1, столбец %2")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonUnclosedText,
            {kNotJson,
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "не JSON: текст без закрывающей кавычки (строка %1, столбец %2)")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonBadEscape,
            {kNotJson,
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "не JSON: неверная последовательность с обратной косой чертой "
                                     "в строке %1, столбце %2 (прочитано: %4)")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonBadNumber,
            {kNotJson,
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "не JSON: неверное число в строке %1, столбце %2 (прочитано: %4)")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonMoreAfterValue,
            {kNotJson, KORVELLA_TRANSLATE_NOOP(
                           "Reason", "не JSON: после значения ещё текст, строка %1, столбец %2")},
            kNoInput},
        FlightFileFaultRow{
            F::kJsonOutOfPlace,
            {kNotJson, KORVELLA_TRANSLATE_NOOP(
                           "Reason", "не JSON: «%4» не на своём месте, строка %1, столбец %2")},
            kNoInput},
        FlightFileFaultRow{
            F::kNumberOverflow,
            {"not JSON: number overflow parsing '%1' (beyond the range of a number)",
             KORVELLA_TRANSLATE_NOOP("Reason", "не JSON: число %1 слишком велико по модулю")},
            kNoInput},
        FlightFileFaultRow{F::kTooDeep,
                           {"nested deeper than %1 levels",
                            KORVELLA_TRANSLATE_NOOP("Reason", "глубина вложенности больше %1")},
                           kNoInput},
        FlightFileFaultRow{F::kKeyTwice,
                           {"the key \"%1\" appears twice in one object",
                            KORVELLA_TRANSLATE_NOOP("Reason", "ключ «%1» дважды в одном объекте")},
                           kNoInput},
        FlightFileFaultRow{F::kNotAnObject,
                           {"not a Korvella flight: not a JSON object",
                            KORVELLA_TRANSLATE_NOOP("Reason", "не полёт Корвеллы: не объект JSON")},
                           kNoInput},
        FlightFileFaultRow{
            F::kNotKorvella,
            {"not a Korvella flight: \"format\" is not \"korvella-flight\"",
             KORVELLA_TRANSLATE_NOOP("Reason", "не полёт Корвеллы: «format» не «korvella-flight»")},
            kNoInput},
        FlightFileFaultRow{F::kVersionNotWhole,
                           {"\"version\" must be a whole number",
                            KORVELLA_TRANSLATE_NOOP("Reason", "«version» — не целое число")},
                           kNoInput},
        FlightFileFaultRow{
            F::kVersionWritten,
            {"\"version\" must be a whole number without a decimal point or exponent, not %1",
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "«version» должна быть целым числом без точки и порядка, а не %1")},
            kNoInput},
        FlightFileFaultRow{F::kVersionNewer,
                           {"version %1 is newer than this program reads (%2)",
                            KORVELLA_TRANSLATE_NOOP(
                                "Reason", "версия %1 новее той, что читает эта программа (%2)")},
                           kNoInput},
        FlightFileFaultRow{
            F::kVersionNone,
            {"version %1 does not exist", KORVELLA_TRANSLATE_NOOP("Reason", "версии %1 не бывает")},
            kNoInput},
        FlightFileFaultRow{F::kInputsNotObject,
                           {ViewOf(flight_file_reasons::kInputsNotObjectText),
                            KORVELLA_TRANSLATE_NOOP(
                                "Reason", "«inputs» должен быть объектом из начальных данных")},
                           kNoInput},
        FlightFileFaultRow{
            F::kUnknownInput,
            {"unknown input \"%1\" (the inputs are %2)",
             KORVELLA_TRANSLATE_NOOP("Reason", "неизвестное начальное данное «%1» (известны: %2)")},
            kNoInput},
        FlightFileFaultRow{F::kInputMissing,
                           {"input \"%1\" is missing",
                            KORVELLA_TRANSLATE_NOOP("Reason", "нет начального данного «%2» (%1)")},
                           first},
        FlightFileFaultRow{
            F::kInputNotTextOrNumber,
            {"input \"%1\" must be a text or a number",
             KORVELLA_TRANSLATE_NOOP("Reason", "«%2» (%1) должно быть текстом или числом")},
            first},
        FlightFileFaultRow{
            F::kTickNotTextOrNumber,
            {"\"tick_ms\" must be a text or a number",
             KORVELLA_TRANSLATE_NOOP("Reason", "«tick_ms» должен быть текстом или числом")},
            kNoInput},
        FlightFileFaultRow{F::kNotAText,
                           {"\"%1\" must be a text",
                            KORVELLA_TRANSLATE_NOOP("Reason", "«%1» должен быть текстом")},
                           kNoInput},
        FlightFileFaultRow{
            F::kSpreadNotObject,
            {"\"spread\" must be an object: n, seed and vary",
             KORVELLA_TRANSLATE_NOOP("Reason", "«spread» должен быть объектом: n, seed и vary")},
            kNoInput},
        FlightFileFaultRow{
            F::kSpreadLacks,
            {"\"spread\" has no \"%1\"", KORVELLA_TRANSLATE_NOOP("Reason", "в «spread» нет «%1»")},
            kNoInput},
        FlightFileFaultRow{F::kSpreadCount,
                           {"\"spread\"'s \"%1\" must be a whole number from %2 to %3",
                            KORVELLA_TRANSLATE_NOOP(
                                "Reason", "«%1» в «spread» должно быть целым числом от %2 до %3")},
                           kNoInput},
        FlightFileFaultRow{
            F::kVaryNotObject,
            {"\"spread\"'s \"vary\" must be an object of INPUT: DIST texts",
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "«vary» в «spread» должен быть объектом пар ВХОД: РАСПРЕДЕЛЕНИЕ")},
            kNoInput},
        FlightFileFaultRow{
            F::kVaryUnknownInput,
            {"unknown input \"%1\" in \"vary\" (the inputs are %2)",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "неизвестное начальное данное «%1» в «vary» (известны: %2)")},
            kNoInput},
        FlightFileFaultRow{
            F::kVaryNotAText,
            {"\"vary\"'s \"%1\" must be a text such as \"normal:5%\"",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "разброс «%2» (%1) в «vary» должен быть текстом, "
                                     "например «normal:5%»")},
            first},
        FlightFileFaultRow{
            F::kVaryNormal,
            {kVaryFault, KORVELLA_TRANSLATE_NOOP("Reason",
                                                 "разброс «%3» (%1): normal:СКО или normal:П% — "
                                                 "СКО или процент не меньше 0")},
            first},
        FlightFileFaultRow{
            F::kVaryUniform,
            {kVaryFault, KORVELLA_TRANSLATE_NOOP(
                             "Reason",
                             "разброс «%3» (%1): uniform:ОТ:ДО — два числа, ОТ не больше ДО; "
                             "uniform:П% — процент не меньше 0")},
            first},
        FlightFileFaultRow{
            F::kVaryDistribution,
            {kVaryFault,
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "разброс «%3» (%1): распределение — normal:СКО, normal:П%, "
                                     "uniform:ОТ:ДО или uniform:П%")},
            first},
        FlightFileFaultRow{
            F::kLessonNotObject,
            {"\"lesson\" must be an object: instructions, locked, hidden, ranges and questions",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "«lesson» должен быть объектом: instructions, "
                                     "locked, hidden, ranges и questions")},
            kNoInput},
        FlightFileFaultRow{
            F::kLessonNotAList,
            {"\"lesson\"'s \"%1\" must be a list of input names",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "«%1» в «lesson» должен быть списком имён начальных данных")},
            kNoInput},
        FlightFileFaultRow{
            F::kLessonUnknownInput,
            {"unknown input \"%1\" in \"lesson\"'s \"%2\" (the inputs are %3)",
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "неизвестное начальное данное «%1» в «%2» урока (известны: %3)")},
            kNoInput},
        FlightFileFaultRow{F::kLessonInputTwice,
                           {"input \"%1\" appears twice in \"lesson\"'s \"%2\"",
                            KORVELLA_TRANSLATE_NOOP("Reason", "«%3» (%1) дважды в «%2» урока")},
                           first},
        FlightFileFaultRow{
            F::kLessonRangesNotObject,
            {"\"lesson\"'s \"ranges\" must be an object of INPUT: [LOW, HIGH]",
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "«ranges» в «lesson» должен быть объектом пар ВХОД: [ОТ, ДО]")},
            kNoInput},
        FlightFileFaultRow{
            F::kLessonRangeNotPair,
            {"the range of \"%1\" must be two numbers [LOW, HIGH], LOW not above HIGH",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "пределы «%2» (%1) — два числа [ОТ, ДО], ОТ не больше ДО")},
            first},
        FlightFileFaultRow{F::kLessonRangeOfFixed,
                           {"input \"%1\" is locked or hidden and so cannot have a range",
                            KORVELLA_TRANSLATE_NOOP(
                                "Reason", "«%2» (%1) закреплено или скрыто, пределы ему не нужны")},
                           first},
        FlightFileFaultRow{
            F::kLessonOutsideRange,
            {"input \"%1\" (%2) lies outside its range, %3 to %4",
             KORVELLA_TRANSLATE_NOOP("Reason", "«%5» (%1) равно %2, вне пределов от %3 до %4")},
            first},
        FlightFileFaultRow{
            F::kLessonQuestionsNotList,
            {"\"lesson\"'s \"questions\" must be a list of objects: column, text, tolerance",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "«questions» в «lesson» должен быть списком "
                                     "объектов: column, text, tolerance")},
            kNoInput},
        FlightFileFaultRow{F::kLessonTooManyQuestions,
                           {"a lesson asks at most %1 questions",
                            KORVELLA_TRANSLATE_NOOP("Reason", "в уроке не больше %1 вопросов")},
                           kNoInput},
        FlightFileFaultRow{
            F::kLessonQuestionColumn,
            {"question %1: \"column\" must name a number of the summary (%2)",
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "вопрос %1: «column» должен называть число из итогов полёта (%2)")},
            kNoInput},
        FlightFileFaultRow{
            F::kLessonQuestionTolerance,
            {"question %1: \"tolerance\" must be a number not below 0 or a percentage such as "
             "\"5%\"",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "вопрос %1: «tolerance» — число не меньше 0 или "
                                     "процент, например «5%»")},
            kNoInput},
        FlightFileFaultRow{
            F::kLessonText,
            {"%1 must be a text, or an object of texts by language such as {\"ru\": …, \"en\": …}",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "%1 — текст или объект текстов по языкам, "
                                     "например {\"ru\": …, \"en\": …}")},
            kNoInput},
        FlightFileFaultRow{
            F::kWorkWithoutLesson,
            {"a student's \"work\" without its \"lesson\"",
             KORVELLA_TRANSLATE_NOOP("Reason", "работа ученика («work») без урока («lesson»)")},
            kNoInput},
        FlightFileFaultRow{
            F::kWorkNotObject,
            {"\"work\" must be an object: student, predictions and flights",
             KORVELLA_TRANSLATE_NOOP(
                 "Reason", "«work» должен быть объектом: student, predictions и flights")},
            kNoInput},
        FlightFileFaultRow{
            F::kWorkStudent,
            {"\"work\"'s \"student\" must be a text",
             KORVELLA_TRANSLATE_NOOP("Reason", "«student» в «work» должен быть текстом")},
            kNoInput},
        FlightFileFaultRow{
            F::kWorkPredictions,
            {"\"work\"'s \"predictions\" must be a list of a number or null for each of the "
             "%1 questions",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "«predictions» в «work» — список из числа или null "
                                     "на каждый из вопросов (%1)")},
            kNoInput},
        FlightFileFaultRow{
            F::kWorkFlights,
            {"\"work\"'s flight %1: %2",
             KORVELLA_TRANSLATE_NOOP("Reason",
                                     "полёт %1 в «work»: нужны шесть начальных данных "
                                     "текстом и по числу или null на вопрос")},
            kNoInput},
    };
}();

// Checked at compile time, so a table out of step with the enum does not build.
static_assert(
    [] {
        // Walks every row, in the table's order.
        for (std::size_t i = 0; i < kFlightFileFaults.size(); ++i) {
            // Each row's fault, as a number, must equal its index: kEmpty, the eleventh
            // enumerator, has the value 10, so its row must be kFlightFileFaults[10].
            if (static_cast<std::size_t>(kFlightFileFaults[i].fault) != i) return false;
        }
        // Reached only when every row sits at its fault's index.
        return true;
    }(),
    "kFlightFileFaults is in FlightFileFault's order");

// The reason of `fault` with its values.
Reason FlightFileReason(FlightFileFault fault, std::initializer_list<std::string> values);

// The launch input (its index in kLaunchInputs) a flight file's reason names, if it names one.
std::optional<std::size_t> ReasonInput(const Reason& reason);

}  // namespace korvella
