// icon_export: turns the window's hand-drawn pixel icon into the PNG files the desktop's icon
// theme wants, so the pixels exist in one place only. It reads C or XPM sources, collects the
// string literals of each brace-enclosed array, keeps the arrays whose XPM header names the
// requested square size, and writes the first of them as PNG.
//
//   icon_export SIZE OUT.png SOURCE...
#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using StringArray = std::vector<std::string>;

// A tokenizer just good enough for pixel arrays: it must not mistake quotes or braces inside
// comments and character literals for the array's own, since the sources are hand-edited code.
std::vector<StringArray> ArraysOfStrings(std::string_view text) {
    std::vector<StringArray> arrays;
    std::optional<StringArray> open;
    bool joinsPrevious = false;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '/' && at(i + 1) == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && at(i + 1) == '*') {
            const auto end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else if (c == '"' || c == '\'') {
            std::string literal;
            ++i;
            while (i < text.size() && text[i] != c) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                literal += text[i++];
            }
            ++i;
            if (c == '"' && open) {
                // Adjacent literals are one string to the compiler.
                if (joinsPrevious) {
                    open->back() += literal;
                } else {
                    open->push_back(std::move(literal));
                }
                joinsPrevious = true;
            }
        } else if (c == ',') {
            joinsPrevious = false;
            ++i;
        } else if (c == '{') {
            open.emplace();
            joinsPrevious = false;
            ++i;
        } else if (c == '}') {
            if (open && !open->empty()) arrays.push_back(std::move(*open));
            open.reset();
            ++i;
        } else {
            ++i;
        }
    }
    return arrays;
}

struct XpmHeader {
    int width = 0;
    int height = 0;
};

std::optional<XpmHeader> HeaderOf(const StringArray& array) {
    std::istringstream fields(array.front());
    XpmHeader header;
    int colours = 0;
    int charsPerPixel = 0;
    if (!(fields >> header.width >> header.height >> colours >> charsPerPixel)) return std::nullopt;
    const auto lines = static_cast<std::size_t>(1 + colours + header.height);
    if (colours <= 0 || charsPerPixel <= 0 || array.size() < lines) return std::nullopt;
    return header;
}

int Fail(const std::string& problem) {
    std::fprintf(stderr, "icon_export: %s\n", problem.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Fail("usage: icon_export SIZE OUT.png SOURCE...");
    const std::string_view sizeText = argv[1];
    int size = 0;
    const auto [end, error] =
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (error != std::errc{} || end != sizeText.data() + sizeText.size() || size <= 0)
        return Fail("SIZE must be a positive whole number, not '" + std::string(sizeText) + "'");

    for (int k = 3; k < argc; ++k) {
        std::ifstream in(argv[k], std::ios::binary);
        if (!in) return Fail(std::string("cannot read ") + argv[k]);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (const StringArray& array : ArraysOfStrings(text)) {
            const auto header = HeaderOf(array);
            if (!header || header->width != size || header->height != size) continue;
            std::vector<const char*> lines;
            lines.reserve(array.size());
            for (const std::string& line : array) lines.push_back(line.c_str());
            const QImage image(lines.data());
            if (image.isNull())
                return Fail(std::string("the ") + std::string(sizeText) + " px image in " +
                            argv[k] + " is no valid XPM");
            if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG"))
                return Fail(std::string("cannot write ") + argv[2]);
            return 0;
        }
    }
    return Fail("no " + std::string(sizeText) + "x" + std::string(sizeText) +
                " XPM image in the given sources");
}
