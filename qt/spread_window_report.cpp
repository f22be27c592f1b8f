// The spread window's printed report, behind Ctrl+P: what the window shows of the last spread,
// as it shows it. The command that gives the same flights, the table with its percentiles'
// intervals, the envelope and the histogram as the window draws them, how the flights stopped,
// and the probability asked.
#include <qcustomplot.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>

#include "report_kinds.h"
#include "spread_window.h"

namespace korvella {

std::shared_ptr<const Report> SpreadWindow::MakeReport() {
    auto report = std::make_shared<Report>(windowTitle());
    report->AddParagraph(tr("Те же полёты даёт команда:"));
    report->AddLines({command_->text()});
    if (!result_) {
        report->AddParagraph(tr("Разброс ещё не запущен."));
        return report;
    }
    report->AddParagraph(statusText());

    report->AddHeading(tr("Таблица"));
    // A dozen columns of six-digit figures and their intervals fit across the page only small.
    Report::Table table{.header = {}, .rows = {}, .figuresFrom = 1, .points = 6.5};
    for (int column = 0; column < table_->columnCount(); ++column) {
        const QTableWidgetItem* head = table_->horizontalHeaderItem(column);
        table.header << (head != nullptr ? head->text() : QString());
    }
    for (int row = 0; row < table_->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table_->columnCount(); ++column) {
            const QTableWidgetItem* cell = table_->item(row, column);
            cells << (cell != nullptr ? cell->text() : QString());
        }
        table.rows.push_back(std::move(cells));
    }
    report->AddTable(std::move(table));
    if (!counts_->text().isEmpty()) report->AddParagraph(counts_->text());

    report->AddHeading(tr("Огибающая и гистограмма"));
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    AddWindowPlot(*report, *plot_);

    report->AddHeading(tr("Вероятность"));
    report->AddParagraph(queryText().isEmpty() ? tr("Не спрошена.") : queryText());
    return report;
}

QPrintPreviewDialog* SpreadWindow::PrintReport() {
    return OpenPrintPreview(*this, MakeReport());
}

void SpreadWindow::CreateReportShortcut() {
    auto* const print = new QShortcut(QKeySequence::Print, this);
    connect(print, &QShortcut::activated, this, &SpreadWindow::PrintReport);
}

}  // namespace korvella
