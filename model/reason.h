// Why a reader refused outside data, kept as a kind and its values rather than a sentence, so
// that each program words it in its own language: flightlog and the Python module in English
// (`English`), a window in its own (the kind's Russian text through Qt's translation, context
// "Reason", with the values put in for %1, %2, ...). A reader's table of kinds is the one place
// its faults are worded.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "translatable.h"

namespace korvella {

// One kind of fault: its English text and its Russian source text, each with %1.. %9 where the
// values go. Marked for translation as KORVELLA_TRANSLATE_NOOP("Reason", "...").
struct ReasonKind {
    std::string_view english;
    const char* source;
};

struct Reason {
    const ReasonKind* kind = nullptr;
    std::vector<std::string> values;

    Reason() = default;
    Reason(const ReasonKind& k, std::initializer_list<std::string> v) : kind(&k), values(v) {}

    explicit operator bool() const { return kind != nullptr; }
    // The English sentence, for flightlog, Python and logs.
    std::string English() const;
};

// `pattern` with %1 .. %9 replaced by values[0] .. values[8], each once, left to right; a %
// followed by anything else stays as it is. Values are put in as they are, never read as patterns.
std::string Substitute(std::string_view pattern, std::span<const std::string> values);

}  // namespace korvella
