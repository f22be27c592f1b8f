// Why a file was not laid over the plot, in the window's language: every kind of kOverlayFaults
// worded in Russian and in English (the translation loaded as the program loads it), a
// quantity's column called by its label; and the message a user sees when a file is dropped on
// the plot window.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "overlay_reasons.h"
#include "plot_legend.h"
#include "plot_window.h"
#include "translations.h"

using korvella::OverlayFault;

namespace {

// The expected wording of one fault in both languages. values holds the reason's arguments in
// order; slots left out of an initializer are null, so reading stops at the first null.
struct Worded {
    OverlayFault fault;
    std::array<const char*, 4> values;  // up to the first null
    const char* russian;
    const char* english;
};

// One row a kind, in the table's order.
constexpr std::array<Worded, korvella::kOverlayFaults.size()> kWorded{{
    {OverlayFault::kTooLarge,
     {"f.csv", "64"},
     "f.csv: файл больше 64 МБ",
     "f.csv: larger than 64 MB"},
    {OverlayFault::kFolder,
     {"f.csv"},
     "f.csv: это папка, а не файл",
     "f.csv: a folder, not a file"},
    {OverlayFault::kNotAFile,
     {"f.csv"},
     "f.csv: это не файл, а канал или устройство",
     "f.csv: not a file but a pipe or a device"},
    {OverlayFault::kNoSuchFile,
     {"f.csv"},
     "f.csv: такого файла нет",
     "f.csv: there is no such file"},
    {OverlayFault::kNoPermission,
     {"f.csv"},
     "f.csv: нет права читать файл",
     "f.csv: no permission to read the file"},
    // The system's own reason is as the system words it.
    {OverlayFault::kCannotOpen,
     {"f.csv", "Too many levels of symbolic links"},
     "f.csv: файл не открывается: Too many levels of symbolic links",
     "f.csv: cannot be opened: Too many levels of symbolic links"},
    {OverlayFault::kCannotRead,
     {"f.csv", "Input/output error"},
     "f.csv: файл не читается: Input/output error",
     "f.csv: cannot be read: Input/output error"},
    {OverlayFault::kEmpty, {"f.csv"}, "f.csv: файл пуст", "f.csv: the file is empty"},
    {OverlayFault::kNoRows,
     {"f.csv"},
     "f.csv: под заголовком нет строк",
     "f.csv: no rows below the header"},
    {OverlayFault::kLineTooLong,
     {"f.csv", "2", "4096"},
     "f.csv, строка 2: строка длиннее 4096 байт",
     "f.csv, line 2: the line is longer than 4096 bytes"},
    {OverlayFault::kOpenQuote,
     {"f.csv", "2"},
     "f.csv, строка 2: кавычка не закрыта",
     "f.csv, line 2: a quote is not closed"},
    {OverlayFault::kFieldCount,
     {"f.csv", "3", "3", "2"},
     "f.csv, строка 3: полей в строке: 3, в заголовке: 2",
     "f.csv, line 3: fields in the row: 3, in the header: 2"},
    {OverlayFault::kNoTimeColumn,
     {"f.csv", "1"},
     "f.csv, строка 1: нет столбца time_s",
     "f.csv, line 1: no time_s column"},
    {OverlayFault::kNoQuantityColumn,
     {"f.csv", "1"},
     "f.csv, строка 1: нет ни одного столбца величины (altitude_m, pressure_Pa, …)",
     "f.csv, line 1: no column of a quantity (altitude_m, pressure_Pa, ...)"},
    // The header's own text, which the user looks for in the file.
    {OverlayFault::kColumnTwice,
     {"f.csv", "1", "altitude_m"},
     "f.csv, строка 1: столбец altitude_m встречается дважды",
     "f.csv, line 1: the column altitude_m appears twice"},
    {OverlayFault::kNoTime,
     {"f.csv", "2"},
     "f.csv, строка 2: в строке нет времени (time_s)",
     "f.csv, line 2: the row has no time_s value"},
    {OverlayFault::kNotANumber,
     {"f.csv", "2", "time_s", "2с"},
     "f.csv, строка 2: «2с» в столбце «Время, с» — не число",
     "f.csv, line 2: \"2с\" in the column \"Time, s\" is not a number"},
    {OverlayFault::kOutOfRange,
     {"f.csv", "3", "altitude_m", "1e5000"},
     "f.csv, строка 3: число «1e5000» в столбце «Высота, м» вне допустимого диапазона",
     "f.csv, line 3: the number \"1e5000\" in the column \"Altitude, m\" is out of range"},
    {OverlayFault::kTimeRange,
     {"f.csv", "2", "32767"},
     "f.csv, строка 2: время (time_s) должно быть от 0 до 32767",
     "f.csv, line 2: time_s must lie between 0 and 32767"},
    {OverlayFault::kTimeNotIncreasing,
     {"f.csv", "4"},
     "f.csv, строка 4: время (time_s) не возрастает",
     "f.csv, line 4: time_s does not increase"},
}};

// Row i must hold the fault whose enumerator value is i, so kWorded[row] and a fault's index
// agree. A kind added to kOverlayFaults without a row here leaves a value-initialized row whose
// fault is 0, and this check rejects it at compile time.
static_assert([] {
    for (std::size_t i = 0; i < kWorded.size(); ++i) {
        if (static_cast<std::size_t>(kWorded[i].fault) != i) return false;
    }
    return true;
}());

// The reason starts with no values from OverlayReason, and the table's strings are appended in
// order, so each test's expectations live in one row.
korvella::Reason ReasonOf(const Worded& worded) {
    korvella::Reason reason = korvella::OverlayReason(worded.fault, {});
    for (const char* value : worded.values) {
        if (value == nullptr) break;
        reason.values.emplace_back(value);
    }
    return reason;
}

}  // namespace

class OverlayReasonTest final : public QObject {
    Q_OBJECT

  private:
    // Installs the language's translations until the returned guard removes them again.
    static auto Speak(const QLocale& language) {
        // Missing translations only produce a warning. The text comparisons that follow then fail
        // with the untranslated wording in view.
        const QStringList missing = korvella::InstallTranslations(*qApp, language);
        if (!missing.isEmpty()) qWarning() << "missing translations:" << missing;
        // The guard removes and deletes every QTranslator that is a child of the application. The
        // next data row therefore starts without the previous language.
        return qScopeGuard([] {
            for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
                QCoreApplication::removeTranslator(translator);
                delete translator;
            }
        });
    }

  private slots:
    // Each kind gets one Russian row and one English row. Each row stores its table index rather
    // than the Worded itself, because QTest columns need registered types.
    void eachKindInTheWindowsLanguage_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        for (std::size_t i = 0; i < kWorded.size(); ++i) {
            const Worded& worded = kWorded[i];
            // The kind's English words are copied into a std::string so that c_str() can fill
            // addRow's printf-style name.
            const std::string kind(korvella::KindOf(worded.fault).words.english);
            QTest::addRow("ru: %s", kind.c_str())
                << QLocale(QLocale::Russian) << static_cast<int>(i)
                << QString::fromUtf8(worded.russian);
            QTest::addRow("en: %s", kind.c_str())
                << QLocale(QLocale::English) << static_cast<int>(i)
                << QString::fromUtf8(worded.english);
        }
    }
    void eachKindInTheWindowsLanguage() {
        QFETCH(QLocale, language);
        QFETCH(int, row);
        QFETCH(QString, expected);
        // The guard is held until the function returns, so the translations stay installed while
        // the text is produced and compared.
        const auto guard = Speak(language);
        const Worded& worded = kWorded[static_cast<std::size_t>(row)];
        const korvella::Reason reason = ReasonOf(worded);
        QCOMPARE(korvella::OverlayReasonText(reason), expected);
        // flightlog and Python read the identifiers; the English window, the labels.
        if (!korvella::KindOf(worded.fault).namesColumn) {
            // English() does not go through the installed translator, so it is checked in the
            // Russian rows as well.
            QCOMPARE(QString::fromStdString(reason.English()), QString::fromUtf8(worded.english));
        }
    }

    // A file dropped on the plot window is refused in a message box in the window's language.
    void aDroppedFilesRefusalInTheWindowsLanguage_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QString>("expected");
        // The message box puts "Полёт не добавлен: " before the same reason text that
        // OverlayReasonText gives.
        QTest::newRow("ru") << QLocale(QLocale::Russian)
                            << QStringLiteral(
                                   "Полёт не добавлен: e5000.csv, строка 3: число "
                                   "«1e5000» в столбце «Высота, м» вне допустимого "
                                   "диапазона");
        QTest::newRow("en") << QLocale(QLocale::English)
                            << QStringLiteral(
                                   "Flight not added: e5000.csv, line 3: the number "
                                   "\"1e5000\" in the column \"Altitude, m\" is out of "
                                   "range");
    }
    void aDroppedFilesRefusalInTheWindowsLanguage() {
        QFETCH(QLocale, language);
        QFETCH(QString, expected);
        const auto guard = Speak(language);
        const std::unique_ptr<korvella::Form1> form = korvella::support::ShownForm();
        QVERIFY(form);
        korvella::PlotWindow* const window = korvella::support::OpenPlot(*form);
        QVERIFY(window != nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e5000.csv"));
        {
            // The inner scope closes the file, so its contents are on disk before the drop reads
            // it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("time_s,altitude_m\n1,1\n2,1e5000\n") > 0);
        }
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        // A drop goes where the drag entered and was accepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        // Without an accepted enter event the window would not be expected to take the drop, so
        // the test stops here rather than testing the drop in a misleading way.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        QMessageBox* box = nullptr;
        // QTRY_VERIFY polls until the box appears, because it may be shown after sendEvent
        // returns. It is found by the object name "overlayFailure".
        QTRY_VERIFY((box = window->findChild<QMessageBox*>(QStringLiteral("overlayFailure"))));
        QCOMPARE(box->text(), expected);
        // A refused file must not add an overlay.
        QVERIFY(window->overlays().empty());
    }
};

// QTEST_MAIN creates the QApplication that the forms need. The moc file is included because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(OverlayReasonTest)
#include "overlay_reason_test.moc"
