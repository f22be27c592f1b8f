// paste_memory: what pasting a large text into a single-line field costs in resident memory, in
// the window's volume field (guarded against large pastes) or, with --plain, in a bare QLineEdit
// as Qt gives it. Each paste replaces the field's whole text, as a user pasting again would.
//
//   paste_memory [--plain] [--chars N] [--times K]
//
// Prints the resident memory after each paste and the growth from the first paste to the last.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>

#include "form1.h"
#include "form_fixture.h"
#include "memory_figures.h"

namespace {

using korvella::bench::ResidentMegabytes;

bool ParseInt(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool plain = false;
    int chars = 1 << 20;
    int times = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--plain") {
            plain = true;
        } else if (i + 1 < argc && arg == "--chars" && ParseInt(argv[i + 1], chars)) {
            ++i;
        } else if (i + 1 < argc && arg == "--times" && ParseInt(argv[i + 1], times)) {
            ++i;
        } else {
            std::fputs("usage: paste_memory [--plain] [--chars N] [--times K]\n", stderr);
            return 2;
        }
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* field = nullptr;
    if (plain) {
        auto edit = std::make_unique<QLineEdit>();
        edit->setMaxLength(std::numeric_limits<int>::max());  // as the window's fields
        field = edit.get();
        window = std::move(edit);
    } else {
        window = std::make_unique<korvella::Form1>(korvella::NumberFormat{});
        field = korvella::support::LineFieldOf(*window, korvella::Field::kVolume);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return 1;
    field->setFocus();

    QApplication::clipboard()->setText(QString(chars, u'7'));
    // Megabytes through Qt's own formatting: the C library's locale is the user's here.
    const auto mb = [](double value) { return QByteArray::number(value, 'f', 1); };
    std::printf("%s, %d characters a paste\nbefore: %s MB\n",
                plain ? "bare QLineEdit" : "the window's volume field", chars,
                mb(ResidentMegabytes()).constData());
    double first = 0;
    double last = 0;
    for (int i = 1; i <= times; ++i) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        last = ResidentMegabytes();
        if (i == 1) first = last;
        std::printf("paste %d: %s MB (text %lld characters, undo %s)\n", i, mb(last).constData(),
                    static_cast<long long>(field->text().size()),
                    field->isUndoAvailable() ? "available" : "none");
    }
    std::printf("growth from paste 1 to %d: %s MB, %s MB a paste\n", times,
                mb(last - first).constData(),
                mb(times > 1 ? (last - first) / (times - 1) : 0.0).constData());
    return 0;
}
