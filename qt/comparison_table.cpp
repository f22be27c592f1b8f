// The flights compared in a table: see comparison_table.h.
#include "comparison_table.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "atomic_file.h"
#include "flight_batch.h"
#include "flight_csv.h"
#include "report_kinds.h"
#include "save_dialog.h"

namespace korvella {

namespace {

// Where the peak-time column sits within kSummaryColumns, found at compile time. Fields index it
// after the launch inputs.
constexpr std::size_t kPeakTimeColumn = *SummaryColumnIndex("peak_time_s");

}  // namespace

// Each flight is summarised, from its file's rows when it came from a file, otherwise from its
// run's record. The row is then written by AppendSummaryRow and cut back into fields, so the table
// shows exactly those characters. Every `run` must be non-null.
std::vector<ComparisonRow> CompareFlights(const std::vector<ComparedFlight>& flights,
                                          const LaunchInputs& current) {
    std::vector<ComparisonRow> rows;
    rows.reserve(flights.size());
    for (const ComparedFlight& flight : flights) {
        const FlightRun& run = *flight.run;
        const bool measured = flight.file != nullptr && flight.file->measured;
        design::SummarizedFlight summarized;
        summarized.summary = flight.file != nullptr
                                 ? SummarizeOverlay(*flight.file)
                                 : Summarize(run.record.launch(), run.record.seconds());
        summarized.end.lastSecond = summarized.summary.seconds;
        summarized.end.refusedBy = run.refusedBy;
        // flightlog's own row, so that the table cannot write a value differently.
        std::string line;
        design::AppendSummaryRow(line, run.inputs, summarized);
        // Strips the row's line ending so the last field does not keep it.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        ComparisonRow row;
        row.label = flight.label;
        std::size_t at = 0;
        // Fields are cut at each comma. For "a,b,c": at 0 the comma is at 1, giving "a"; at 2 it
        // is at 3, giving "b"; at 4 there is none, so comma becomes the length 5, giving "c".
        for (std::size_t i = 0; i < kSummaryFields; ++i) {
            const std::size_t comma = std::min(line.find(',', at), line.size());
            row.fields[i] = line.substr(at, comma - at);
            at = comma + 1;
        }
        // A measured flight has no inputs and no stop, so those fields go blank. Its differs flags
        // keep their all-false start, so none of its cells is ever bold.
        if (measured) {
            for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) row.fields[i].clear();
            row.fields[kLaunchInputs.size() + kStopColumn].clear();
            // A file without a single altitude has no peak, and so no second of it.
            if (std::isnan(summarized.summary.peak_altitude_m)) {
                row.fields[kLaunchInputs.size() + kPeakTimeColumn].clear();
            }
        } else {
            for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
                const double LaunchInputs::*member = kLaunchInputs[i].member;
                // Negated == rather than !=, with the same result: a NaN input never equals
                // anything, so it always counts as differing.
                row.differs[i] = !(run.inputs.*member == current.*member);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The header names go in unquoted; the label and every field go through AppendQuotedField, so a
// separator, quote or line break inside them cannot split a row.
std::string ComparisonText(const std::vector<ComparisonRow>& rows, char separator) {
    std::string out = "label";
    for (const LaunchInput& input : kLaunchInputs) (out += separator) += input.column;
    for (const SummaryColumn& column : kSummaryColumns) (out += separator) += column.name;
    out += '\n';
    for (const ComparisonRow& row : rows) {
        AppendQuotedField(out, row.label.toStdString(), separator);
        for (const std::string& field : row.fields) {
            out += separator;
            AppendQuotedField(out, field, separator);
        }
        out += '\n';
    }
    return out;
}

ComparisonTable::ComparisonTable(std::vector<ComparisonRow> rows, QWidget* parent)
    : QWidget(parent, Qt::Window), rows_(std::move(rows)) {
    setObjectName(QStringLiteral("ComparisonTable"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QCoreApplication::translate("ComparisonTable", "Корвелла — сравнение полётов"));
    // One label column plus every summary field. The header uses the raw column names, as
    // flightlog writes them, not translated labels.
    table_ = new QTableWidget(static_cast<int>(rows_.size()), 1 + int(kSummaryFields), this);
    table_->setObjectName(QStringLiteral("comparisonTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList headers{QCoreApplication::translate("ComparisonTable", "Полёт")};
    for (const LaunchInput& input : kLaunchInputs) {
        headers << QString::fromUtf8(input.column.data(), qsizetype(input.column.size()));
    }
    for (const SummaryColumn& column : kSummaryColumns) {
        headers << QString::fromUtf8(column.name.data(), qsizetype(column.name.size()));
    }
    table_->setHorizontalHeaderLabels(headers);
    // Sorting is never enabled here, so rows stay in the order CompareFlights produced them, as
    // ComparisonText writes them.
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const ComparisonRow& row = rows_[r];
        table_->setItem(int(r), 0, new QTableWidgetItem(row.label));
        for (std::size_t f = 0; f < kSummaryFields; ++f) {
            auto* const item = new QTableWidgetItem(QString::fromStdString(row.fields[f]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // An input that differs from the current flight's stands out.
            if (f < kLaunchInputs.size() && row.differs[f]) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(int(r), int(1 + f), item);
        }
    }
    table_->resizeColumnsToContents();
    table_->installEventFilter(this);

    auto* const copy =
        new QPushButton(QCoreApplication::translate("ComparisonTable", "Копировать"), this);
    copy->setObjectName(QStringLiteral("copyComparison"));
    connect(copy, &QPushButton::clicked, this, &ComparisonTable::CopyToClipboard);
    auto* const save =
        new QPushButton(QCoreApplication::translate("ComparisonTable", "Сохранить…"), this);
    save->setObjectName(QStringLiteral("saveComparison"));
    connect(save, &QPushButton::clicked, this, &ComparisonTable::SaveWithDialog);
    auto* const buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(save);
    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttons);

    auto* const copyKey = new QShortcut(QKeySequence::Copy, this);
    connect(copyKey, &QShortcut::activated, this, &ComparisonTable::CopyToClipboard);
    auto* const saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &ComparisonTable::SaveWithDialog);
    auto* const printKey = new QShortcut(QKeySequence::Print, this);
    // The report is built from rows_ at each press. It is shared with the preview, which may
    // outlive this call.
    connect(printKey, &QShortcut::activated, this, [this] {
        // The table's own figures: the summary's, '.' as decimal point.
        OpenPrintPreview(*this, std::make_shared<const Report>(ComparisonReport(rows_, {})));
    });
    auto* const close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // The window grows by 30 px a row with no cap: 3 rows give 170 px.
    resize(900, 80 + 30 * int(rows_.size()));
}

// Same handling as the class table: the override is accepted so Ctrl+C comes as a KeyPress, and
// that press is consumed so the whole table is copied, not one cell.
bool ComparisonTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (event->type() == QEvent::KeyPress) CopyToClipboard();
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    return QWidget::eventFilter(watched, event);
}

void ComparisonTable::CopyToClipboard() const {
    QApplication::clipboard()->setText(QString::fromStdString(ComparisonText(rows_, '\t')));
}

QFileDialog* ComparisonTable::SaveWithDialog() {
    const SaveDialogSetup setup{
        .title = QCoreApplication::translate("ComparisonTable", "Сохранить сравнение"),
        .objectName = QStringLiteral("saveComparisonDialog"),
        .defaultName = QCoreApplication::translate("ComparisonTable", "сравнение.csv"),
        .filters = {{QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}}};
    return OpenSaveDialog(*this, setup, [this](const QString& path) {
        // Always rows_ in their original order, comma-separated; the dialog's callback runs once a
        // path is chosen.
        const std::optional<QString> failure = WriteAtomically(path, ComparisonText(rows_, ','));
        if (!failure) return;
        ShowSaveFailure(
            *this, QStringLiteral("saveComparisonError"),
            QCoreApplication::translate("ComparisonTable", "Сравнение не сохранено в «%1».")
                .arg(QDir::toNativeSeparators(path)),
            *failure);
    });
}

}  // namespace korvella
