// The class's work in a table: see class_table.h.
#include "class_table.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <charconv>

#include "atomic_file.h"
#include "flight_csv.h"
#include "flight_file_actions.h"
#include "form1.h"
#include "save_dialog.h"
#include "translations.h"

namespace korvella {

namespace {

// Kept on each row's student cell: the row's index in sheet_.rows. Sorting moves rows, so
// ShownText reads this back to find which ClassRow each visual row now holds.
constexpr int kRowRole = Qt::UserRole + 1;
// The raw double stored beside the cell's localised text. Sorting compares these numbers rather
// than the text, whose decimal point depends on the locale.
constexpr int kNumberRole = Qt::UserRole + 2;

// A cell that sorts by its number where it has one; empty cells after every number.
class Cell final : public QTableWidgetItem {
  public:
    using QTableWidgetItem::QTableWidgetItem;
    // Numbers come before empty cells, so an ascending sort puts blanks last: 2.5 against an empty
    // cell gives true, the reverse gives false. Two cells without numbers, such as names or files,
    // compare as locale-aware text.
    bool operator<(const QTableWidgetItem& other) const override {
        const QVariant mine = data(kNumberRole);
        const QVariant theirs = other.data(kNumberRole);
        if (mine.isValid() || theirs.isValid()) {
            if (!theirs.isValid()) return true;
            if (!mine.isValid()) return false;
            return mine.toDouble() < theirs.toDouble();
        }
        return QString::localeAwareCompare(text(), other.text()) < 0;
    }
};

QString NumberText(double value) {
    std::string text;
    AppendExactNumber(text, value);
    return QString::fromStdString(text).replace(u'.', QLocale().decimalPoint());
}

// An absent value gives an empty cell without kNumberRole, so it sorts after every number. The
// cell passes to the table once it is set with setItem.
Cell* NumberCell(const std::optional<double>& value) {
    auto* cell = new Cell(value ? NumberText(*value) : QString());
    if (value) cell->setData(kNumberRole, *value);
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

// Field indices run over kLaunchInputs first, then over kSummaryColumns shifted by their count:
// with six launch inputs, field 7 is the second summary column.
QString FieldLabel(std::size_t field) {
    if (field < kLaunchInputs.size()) return LaunchInputLabel(field);
    return Translated("korvella::SummaryColumn",
                      kSummaryColumns[field - kLaunchInputs.size()].label);
}

// Maps the reason strings of sheet_.leftOut to the window's language. Any reason not matched by
// the three tests gets the last, catch-all text.
QString LeftOutText(const std::string& why) {
    if (why == "another lesson") {
        return QCoreApplication::translate("ClassTable", "работа другого урока");
    }
    if (why == "a second lesson file") {
        return QCoreApplication::translate("ClassTable", "второй файл урока");
    }
    if (why == "no lesson") return QCoreApplication::translate("ClassTable", "в файле нет урока");
    return QCoreApplication::translate("ClassTable", "в файле нет работы ученика");
}

}  // namespace

// Two passes. The first expands each folder into its readable *.korvella files, sorted by name and
// not searched recursively; a path that is not a folder is taken as given, whatever its extension.
// The second reads each file in that order.
std::vector<ClassFile> ClassFilesIn(const QStringList& paths, QStringList& refused) {
    QStringList files;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            const QDir folder(path);
            for (const QString& name : folder.entryList({QStringLiteral("*.korvella")},
                                                        QDir::Files | QDir::Readable, QDir::Name)) {
                files << folder.filePath(name);
            }
        } else {
            files << path;
        }
    }
    std::vector<ClassFile> read;
    for (const QString& path : files) {
        // Files read and files refused both count toward the cap, so a refused file uses up a slot
        // too. With a cap of 3, after two reads and one refusal the fourth path adds the single
        // cap note and stops the loop.
        if (read.size() + std::size_t(refused.size()) >= kMaxClassFiles) {
            refused << QCoreApplication::translate("ClassTable",
                                                   "Взяты первые %1 файлов, остальные — нет.")
                           .arg(kMaxClassFiles);
            break;
        }
        const QString name = QFileInfo(path).fileName();
        // The file system's encoding of the path is passed to the loader, with the bare file name
        // alongside it.
        FlightFileRead flight =
            LoadFlightFile(QFile::encodeName(path).toStdString(), name.toStdString());
        // A file that cannot be read becomes a "name: reason" note and takes no row.
        if (!flight.flight) {
            refused << QStringLiteral("%1: %2").arg(name, FlightFileReasonText(flight.reason));
            continue;
        }
        read.push_back({.name = name.toStdString(), .flight = std::move(*flight.flight)});
    }
    return read;
}

// The headers are two fixed columns, then four per lesson question, then one per hidden value.
// Each row is filled in the same order, so each row's answers must line up with the lesson's
// questions.
ClassTable::ClassTable(ClassSheet sheet, const QStringList& refused, QWidget* parent)
    : QWidget(parent, Qt::Window), sheet_(std::move(sheet)) {
    setObjectName(QStringLiteral("ClassTable"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QCoreApplication::translate("ClassTable", "Корвелла — работы класса"));

    QStringList headers{QCoreApplication::translate("ClassTable", "Ученик"),
                        QCoreApplication::translate("ClassTable", "Файл")};
    // Without a lesson there are no question columns.
    const std::size_t questions = sheet_.lesson ? sheet_.lesson->questions.size() : 0;
    for (std::size_t q = 0; q < questions; ++q) {
        const QString label = FieldLabel(sheet_.lesson->questions[q].field);
        headers
            << QCoreApplication::translate("ClassTable", "%1. %2: прогноз").arg(q + 1).arg(label)
            << QCoreApplication::translate("ClassTable", "%1. модель").arg(q + 1)
            << QCoreApplication::translate("ClassTable", "%1. разница").arg(q + 1)
            << QCoreApplication::translate("ClassTable", "%1. в допуске").arg(q + 1);
    }
    for (const auto& [input, value] : sheet_.hiddenValues) {
        headers << QCoreApplication::translate("ClassTable", "%1: скрытое значение")
                       .arg(LaunchInputLabel(input));
    }
    table_ = new QTableWidget(int(sheet_.rows.size()), int(headers.size()), this);
    table_->setObjectName(QStringLiteral("classTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalHeaderLabels(headers);
    // Rows are filled while sorting is still off (it is enabled below). With sorting on, each
    // setItem could move the row that r is filling.
    for (std::size_t r = 0; r < sheet_.rows.size(); ++r) {
        const ClassRow& row = sheet_.rows[r];
        int column = 0;
        auto* student = new Cell(QString::fromStdString(row.student));
        student->setData(kRowRole, int(r));
        table_->setItem(int(r), column++, student);
        table_->setItem(int(r), column++, new Cell(QString::fromStdString(row.file)));
        for (const ClassAnswer& cell : row.answers) {
            table_->setItem(int(r), column++, NumberCell(cell.prediction));
            table_->setItem(int(r), column++, NumberCell(cell.answer));
            table_->setItem(int(r), column++, NumberCell(cell.difference));
            // A three-way cell: no value leaves it empty, true shows yes, false shows no.
            auto* within =
                new Cell(!cell.within   ? QString()
                         : *cell.within ? QCoreApplication::translate("ClassTable", "да")
                                        : QCoreApplication::translate("ClassTable", "нет"));
            table_->setItem(int(r), column++, within);
        }
        // The hidden values come from the sheet, not the row, so every row repeats the same
        // values.
        for (const auto& [input, value] : sheet_.hiddenValues) {
            table_->setItem(int(r), column++, new Cell(QString::fromStdString(value)));
        }
    }
    table_->setSortingEnabled(true);
    table_->resizeColumnsToContents();
    table_->installEventFilter(this);

    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    // Files refused while reading come first, then the files the sheet left out.
    QStringList notes = refused;
    for (const auto& [file, why] : sheet_.leftOut) {
        notes << QStringLiteral("%1: %2").arg(QString::fromStdString(file), LeftOutText(why));
    }
    if (!notes.isEmpty()) {
        auto* const left =
            new QLabel(QCoreApplication::translate("ClassTable", "Не вошли в таблицу:") + u'\n' +
                       notes.join(u'\n'));
        left->setObjectName(QStringLiteral("classLeftOut"));
        left->setWordWrap(true);
        left->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(left);
    }
    auto* const copy =
        new QPushButton(QCoreApplication::translate("ClassTable", "Копировать"), this);
    copy->setObjectName(QStringLiteral("copyClass"));
    connect(copy, &QPushButton::clicked, this, &ClassTable::CopyToClipboard);
    auto* const save =
        new QPushButton(QCoreApplication::translate("ClassTable", "Сохранить…"), this);
    save->setObjectName(QStringLiteral("saveClass"));
    connect(save, &QPushButton::clicked, this, &ClassTable::SaveWithDialog);
    auto* const buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    auto* const copyKey = new QShortcut(QKeySequence::Copy, this);
    connect(copyKey, &QShortcut::activated, this, &ClassTable::CopyToClipboard);
    auto* const saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &ClassTable::SaveWithDialog);
    auto* const close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // The window grows by 30 px a row, capped at 20 rows: 5 rows give 310 px, and 50 rows give 760
    // px.
    resize(900, 160 + 30 * std::min(20, int(sheet_.rows.size())));
}

// Copies the sheet and rebuilds its rows in the current visual order through kRowRole on column 0.
// The text is therefore written from the sheet's data, not from the cells' localised text.
std::string ClassTable::ShownText(char separator) const {
    ClassSheet shown = sheet_;
    shown.rows.clear();
    for (int r = 0; r < table_->rowCount(); ++r) {
        // Sorting a QTableWidget reorders its items, so item(r, 0) is whatever is shown in row r
        // now.
        const int row = table_->item(r, 0)->data(kRowRole).toInt();
        shown.rows.push_back(sheet_.rows[std::size_t(row)]);
    }
    return ClassSheetText(shown, separator);
}

// Accepting the ShortcutOverride for Copy makes Ctrl+C arrive as a KeyPress instead of firing the
// window's shortcut as well. That KeyPress is consumed here, so the table's own one-cell copy
// never runs and the table is copied once.
bool ClassTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) CopyToClipboard();
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    return QWidget::eventFilter(watched, event);
}

void ClassTable::CopyToClipboard() const {
    QApplication::clipboard()->setText(QString::fromStdString(ShownText('\t')));
}

// The text is built only when a path is chosen, so the file follows the sort in effect at that
// moment, not when the dialog opened.
QFileDialog* ClassTable::SaveWithDialog() {
    const SaveDialogSetup setup{
        .title = QCoreApplication::translate("ClassTable", "Сохранить работы класса"),
        .objectName = QStringLiteral("saveClassDialog"),
        .defaultName = QCoreApplication::translate("ClassTable", "класс.csv"),
        .filters = {{QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}}};
    return OpenSaveDialog(*this, setup, [this](const QString& path) {
        const std::optional<QString> failure = WriteAtomically(path, ShownText(','));
        if (!failure) return;
        ShowSaveFailure(
            *this, QStringLiteral("saveClassError"),
            QCoreApplication::translate("ClassTable", "Работы класса не сохранены в «%1».")
                .arg(QDir::toNativeSeparators(path)),
            *failure);
    });
}

// ClassFilesIn fills refused before the table is built. The table is a separate window parented to
// `parent` and deletes itself on close.
ClassTable* OpenClassTable(QWidget& parent, const QStringList& paths) {
    QStringList refused;
    const std::vector<ClassFile> files = ClassFilesIn(paths, refused);
    auto* table = new ClassTable(ClassSheetOf(files), refused, &parent);
    table->show();
    return table;
}

}  // namespace korvella
