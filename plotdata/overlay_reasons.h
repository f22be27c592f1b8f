// Every way a file is refused before its flight is laid over the plot, worded once: the English
// that flightlog, the Python module and the fuzzers read, and the Russian source the window
// translates (context "Reason"). The values are the same in every kind: %1 is the file's name; a
// kind about a line has the line's number as %2; a kind about a value names its column, as the
// file's header writes it, as %3.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "reason.h"
#include "translatable.h"

namespace korvella {

enum class OverlayFault : std::size_t {
    kTooLarge,
    kFolder,
    kNotAFile,
    kNoSuchFile,
    kNoPermission,
    kCannotOpen,
    kCannotRead,
    kEmpty,
    kNoRows,
    kLineTooLong,
    kOpenQuote,
    kFieldCount,
    kNoTimeColumn,
    kNoQuantityColumn,
    kColumnTwice,
    kNoTime,
    kNotANumber,
    kOutOfRange,
    kTimeRange,
    kTimeNotIncreasing,
};

// The index in Reason::values of a kind's column: %3.
inline constexpr std::size_t kOverlayColumnValue = 2;

struct OverlayFaultKind {
    OverlayFault fault;
    ReasonKind words;
    // Whether %3 is the column of a value, which a window calls by its quantity's label.
    bool namesColumn = false;
};

// In the order of OverlayFault.
inline constexpr std::array kOverlayFaults{
    OverlayFaultKind{
        OverlayFault::kTooLarge,
        {"%1: larger than %2 MB", KORVELLA_TRANSLATE_NOOP("Reason", "%1: файл больше %2 МБ")}},
    OverlayFaultKind{OverlayFault::kFolder,
                     {"%1: a folder, not a file",
                      KORVELLA_TRANSLATE_NOOP("Reason", "%1: это папка, а не файл")}},
    OverlayFaultKind{
        OverlayFault::kNotAFile,
        {"%1: not a file but a pipe or a device",
         KORVELLA_TRANSLATE_NOOP("Reason", "%1: это не файл, а канал или устройство")}},
    OverlayFaultKind{
        OverlayFault::kNoSuchFile,
        {"%1: there is no such file", KORVELLA_TRANSLATE_NOOP("Reason", "%1: такого файла нет")}},
    OverlayFaultKind{OverlayFault::kNoPermission,
                     {"%1: no permission to read the file",
                      KORVELLA_TRANSLATE_NOOP("Reason", "%1: нет права читать файл")}},
    // %2 is the system's own reason.
    OverlayFaultKind{OverlayFault::kCannotOpen,
                     {"%1: cannot be opened: %2",
                      KORVELLA_TRANSLATE_NOOP("Reason", "%1: файл не открывается: %2")}},
    OverlayFaultKind{
        OverlayFault::kCannotRead,
        {"%1: cannot be read: %2", KORVELLA_TRANSLATE_NOOP("Reason", "%1: файл не читается: %2")}},
    OverlayFaultKind{OverlayFault::kEmpty,
                     {"%1: the file is empty", KORVELLA_TRANSLATE_NOOP("Reason", "%1: файл пуст")}},
    OverlayFaultKind{OverlayFault::kNoRows,
                     {"%1: no rows below the header",
                      KORVELLA_TRANSLATE_NOOP("Reason", "%1: под заголовком нет строк")}},
    OverlayFaultKind{OverlayFault::kLineTooLong,
                     {"%1, line %2: the line is longer than %3 bytes",
                      KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: строка длиннее %3 байт")}},
    OverlayFaultKind{OverlayFault::kOpenQuote,
                     {"%1, line %2: a quote is not closed",
                      KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: кавычка не закрыта")}},
    // %3 the row's fields, %4 the header's.
    OverlayFaultKind{
        OverlayFault::kFieldCount,
        {"%1, line %2: fields in the row: %3, in the header: %4",
         KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: полей в строке: %3, в заголовке: %4")}},
    OverlayFaultKind{OverlayFault::kNoTimeColumn,
                     {"%1, line %2: no time_s column",
                      KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: нет столбца time_s")}},
    OverlayFaultKind{
        OverlayFault::kNoQuantityColumn,
        {"%1, line %2: no column of a quantity (altitude_m, pressure_Pa, ...)",
         KORVELLA_TRANSLATE_NOOP(
             "Reason",
             "%1, строка %2: нет ни одного столбца величины (altitude_m, pressure_Pa, …)")}},
    OverlayFaultKind{
        OverlayFault::kColumnTwice,
        {"%1, line %2: the column %3 appears twice",
         KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: столбец %3 встречается дважды")}},
    OverlayFaultKind{
        OverlayFault::kNoTime,
        {"%1, line %2: the row has no time_s value",
         KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: в строке нет времени (time_s)")}},
    // %4 is the field as the file has it, cut short when long.
    OverlayFaultKind{
        OverlayFault::kNotANumber,
        {"%1, line %2: \"%4\" in the column \"%3\" is not a number",
         KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: «%4» в столбце «%3» — не число")},
        true},
    OverlayFaultKind{
        OverlayFault::kOutOfRange,
        {"%1, line %2: the number \"%4\" in the column \"%3\" is out of range",
         KORVELLA_TRANSLATE_NOOP(
             "Reason", "%1, строка %2: число «%4» в столбце «%3» вне допустимого диапазона")},
        true},
    // %3 is the last second there is.
    OverlayFaultKind{OverlayFault::kTimeRange,
                     {"%1, line %2: time_s must lie between 0 and %3",
                      KORVELLA_TRANSLATE_NOOP(
                          "Reason", "%1, строка %2: время (time_s) должно быть от 0 до %3")}},
    OverlayFaultKind{
        OverlayFault::kTimeNotIncreasing,
        {"%1, line %2: time_s does not increase",
         KORVELLA_TRANSLATE_NOOP("Reason", "%1, строка %2: время (time_s) не возрастает")}},
};

static_assert([] {
    for (std::size_t i = 0; i < kOverlayFaults.size(); ++i) {
        if (static_cast<std::size_t>(kOverlayFaults[i].fault) != i) return false;
    }
    return true;
}());

// The fault's row.
constexpr const OverlayFaultKind& KindOf(OverlayFault fault) {
    return kOverlayFaults[static_cast<std::size_t>(fault)];
}

// A reason of the fault's kind with its values (see above for their order).
Reason OverlayReason(OverlayFault fault, std::initializer_list<std::string> values);

// The row whose kind a reason is, or null for a reason of another reader.
const OverlayFaultKind* OverlayFaultOf(const Reason& reason);

}  // namespace korvella
