// What the spread window shows of a spread: the envelope and the histogram in its QCustomPlot,
// the table, the query's answer, and the three saves. Kept apart from the window's inputs and
// its run (spread_window.cpp); the bins and texts that need no window are in spread_terms.h.
#include <qcustomplot.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>
#include <cmath>
#include <limits>

#include "atomic_file.h"
#include "plot_render.h"
#include "plot_values.h"
#include "save_dialog.h"
#include "spread_terms.h"
#include "spread_window.h"
#include "translations.h"

namespace korvella {

namespace {

// The two bands share the median's colour and differ only in alpha, 45 and 90 of 255, so the inner
// band reads darker where it lies over the outer one. kUnvaried marks the flight without spread in
// both pictures.
const QColor kBandOuter(0x1f, 0x4e, 0xb4, 45);
const QColor kBandInner(0x1f, 0x4e, 0xb4, 90);
const QColor kMedian(0x1f, 0x4e, 0xb4);
const QColor kUnvaried(0xd9, 0x5f, 0x02);

}  // namespace

// Only a percentile's label takes arguments: %1 the percent, %2 the confidence level as a percent.
// A level of 0.95, for instance, fills in "95".
QString SpreadWindow::StatisticLabel(const design::SpreadStatistic& statistic) const {
    const QString label = Translated("korvella::SpreadWindow", statistic.label);
    if (statistic.statistic != design::Statistic::kPercentile) return label;
    return label.arg(design::kPercents[statistic.percentile])
        .arg(Figure(100 * kLevel.value, format_));
}

// Six significant digits in 'g' form, then the format's own separator and sign. For -0.5 with a
// comma separator, "-0.5" becomes "<sign>0,5". An exponent's minus is replaced too, as in "1e-07".
QString SpreadWindow::Figure(double value, const NumberFormat& format) {
    QString text = QString::number(value, 'g', 6);
    text.replace(u'.', QString::fromStdString(format.decimalSeparator));
    text.replace(u'-', QString::fromStdString(format.negativeSign));
    return text;
}

// Each step remembers the run it was posted for, and queued calls run in the order posted. If a
// newer run has replaced run_ by the time a step comes up, that step and the later ones do
// nothing. The new run's own ShowResult draws its result.
void SpreadWindow::ShowResult() {
    // Each part in a turn of its own, so that a click waits for one part at most: the table
    // and the answer, the two pictures' data, then the one drawing of both.
    const Run* showing = run_.get();
    const auto step = [this, showing](auto part) {
        QMetaObject::invokeMethod(
            this,
            [this, showing, part] {
                if (run_.get() == showing) part();
            },
            Qt::QueuedConnection);
    };
    step([this] {
        FillTable();
        AskQuery();
    });
    step([this] { DrawEnvelope(); });
    step([this] { DrawHistogram(); });
    step([this] {
        plot_->replot();
        emit resultShown();
    });
}

// Combo index 0 means "at least" and any other index "at most". This re-asks the query with the
// current inputs, so the answer follows the newly shown result.
void SpreadWindow::AskQuery() {
    Query(queryColumn_->currentIndex(),
          queryCompare_->currentIndex() == 0 ? spread::Compare::kAtLeast : spread::Compare::kAtMost,
          queryValue_->text());
}

void SpreadWindow::SetQuantity(int index) {
    quantity_->setCurrentIndex(index);
}

void SpreadWindow::SetHistogramColumn(int index) {
    column_->setCurrentIndex(index);
}

// Exponent 0 leaves the title as it is. For -300 the unit reads "1e<sign>300", so the title
// becomes "title, в единицах 1e<sign>300".
QString SpreadWindow::AxisTitle(const QString& title, int exponent) const {
    if (exponent == 0) return title;
    QString unit = QStringLiteral("1e%1").arg(exponent);
    unit.replace(u'-', QString::fromStdString(format_.negativeSign));
    return tr("%1, в единицах %2").arg(title, unit);
}

void SpreadWindow::DrawEnvelope() {
    // Counting down keeps the indices still to be visited valid as graphs are removed. Only graphs
    // on the envelope's rect go; the histogram's plottables stay.
    for (int i = plot_->graphCount() - 1; i >= 0; --i) {
        if (plot_->graph(i)->keyAxis()->axisRect() == envelopeRect_) plot_->removeGraph(i);
    }
    const int q = quantity_->currentIndex();
    QCPAxis* x = envelopeRect_->axis(QCPAxis::atBottom);
    QCPAxis* y = envelopeRect_->axis(QCPAxis::atLeft);
    y->setLabel(quantity_->currentText());
    // With no result or no valid quantity, the rect is left empty but labelled. An empty combo
    // gives q == -1.
    if (!result_ || q < 0 || static_cast<std::size_t>(q) >= points_.size()) return;
    const std::vector<spread::EnvelopePoint>& points = points_[static_cast<std::size_t>(q)];
    const double FlightSample::*member = kFlightQuantities[static_cast<std::size_t>(q)].member;
    // The value axis spans every finite value drawn; values beyond a double's range (a volume
    // in litres of a 1e306 m3 balloon) are left out as gaps.
    double lowest = std::numeric_limits<double>::infinity();
    // If nothing finite is found, lowest stays above highest and the draw stops at the check
    // below.
    double highest = -lowest;
    const auto span = [&](double value) {
        if (!std::isfinite(value)) return;
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    };
    for (const spread::EnvelopePoint& point : points) {
        // A time with no flights left has no values. It is skipped here and again when keys are
        // collected, so the envelope simply has no point there.
        if (point.flights == 0) continue;
        for (const double value : point.values) span(value);
    }
    // The unvaried flight is counted in the span so that its line fits on the axis as well.
    for (const FlightSample& sample : unvaried_) span(sample.*member);
    if (lowest > highest) return;
    // QCustomPlot keeps its old range for one past ±1e250 or narrower than 1e-280: values beyond
    // are drawn in units of a power of ten, which the axis's title names.
    const spread::HistogramAxis axis = spread::ValueAxisOf(
        lowest, highest, {.largest = kShowableLimit, .narrowest = QCPRange::minRange});
    y->setLabel(AxisTitle(quantity_->currentText(), axis.exponent));
    // A non-finite value becomes NaN, which QCustomPlot draws as a break in the line.
    const auto shown = [&axis](double value) {
        return std::isfinite(value) ? axis.At(value) : std::numeric_limits<double>::quiet_NaN();
    };
    std::array<QVector<double>, design::kPercents.size()> values;
    QVector<double> keys;
    for (const spread::EnvelopePoint& point : points) {
        if (point.flights == 0) continue;
        keys.push_back(point.time_s);
        for (std::size_t p = 0; p < values.size(); ++p) values[p].push_back(shown(point.values[p]));
    }
    // The percentiles pair off from the outside in, around the median in the middle.
    constexpr std::size_t kLast = design::kPercents.size() - 1;
    // With five percentiles, kLast is 4 and kMedianAt is 2, so the pairs are (0,4) and (1,3). The
    // assertion requires an odd count with 50 in the middle.
    constexpr std::size_t kMedianAt = kLast / 2;
    static_assert(design::kPercents.size() % 2 == 1 && design::kPercents[kMedianAt] == 50);
    std::array<QCPGraph*, design::kPercents.size()> graphs{};
    for (std::size_t p = 0; p < values.size(); ++p) {
        graphs[p] = plot_->addGraph(x, y);
        graphs[p]->setData(keys, values[p], true);
        // Only the median has a visible line. The other percentiles show through their fills
        // alone.
        graphs[p]->setPen(p == kMedianAt ? QPen(kMedian, 2) : QPen(Qt::NoPen));
        graphs[p]->removeFromLegend();
    }
    graphs[kMedianAt]->setName(tr("медиана"));
    graphs[kMedianAt]->addToLegend();
    // Each lower line fills to its upper partner: the outer band, then the inner one.
    const std::array<QColor, 2> bands{kBandOuter, kBandInner};
    // bands[min(p, 1)]: with more than two pairs, every pair inside the second one repeats the
    // inner colour.
    for (std::size_t p = 0; p < kMedianAt; ++p) {
        graphs[p]->setBrush(bands[std::min(p, bands.size() - 1)]);
        graphs[p]->setChannelFillGraph(graphs[kLast - p]);
        graphs[p]->setName(
            tr("%1–%2 %").arg(design::kPercents[p]).arg(design::kPercents[kLast - p]));
        graphs[p]->addToLegend();
    }
    QVector<double> unvariedKeys, unvariedValues;
    for (const FlightSample& sample : unvaried_) {
        unvariedKeys.push_back(sample.time_s);
        unvariedValues.push_back(shown(sample.*member));
    }
    QCPGraph* alone = plot_->addGraph(x, y);
    alone->setData(unvariedKeys, unvariedValues, true);
    alone->setPen(QPen(kUnvaried, 1.5, Qt::DashLine));
    alone->setName(tr("без разброса"));
    bool found = false;
    // The key range comes from the outermost lower percentile, which has a key for every drawn
    // time. The upper end is at least one above the lower, so a single time at 3 s gives the range
    // 3 to 4.
    const QCPRange keyRange = graphs[0]->getKeyRange(found);
    x->setRange(keyRange.lower, std::max(keyRange.upper, keyRange.lower + 1));
    y->setRange(axis.lower, axis.upper);
}

void SpreadWindow::DrawHistogram() {
    // Removes only the plottables on the histogram's rect. clearItems then drops every item of the
    // plot, including the previous unvaried mark.
    for (int i = plot_->plottableCount() - 1; i >= 0; --i) {
        QCPAbstractPlottable* plottable = plot_->plottable(i);
        if (plottable->keyAxis()->axisRect() == histogramRect_) plot_->removePlottable(plottable);
    }
    plot_->clearItems();
    const int c = column_->currentIndex();
    QCPAxis* x = histogramRect_->axis(QCPAxis::atBottom);
    QCPAxis* y = histogramRect_->axis(QCPAxis::atLeft);
    x->setLabel(column_->currentText());
    if (!result_ || c < 0) return;
    const std::optional<spread::Histogram> histogram =
        spread::BinValues(result_->table.Column(static_cast<std::size_t>(c)));
    // When BinValues gives no histogram, the rect stays empty apart from its label.
    if (!histogram) return;
    // QCustomPlot keeps its old range for one past ±1e250 or narrower than 1e-280: bins beyond
    // are drawn in units of a power of ten, which the axis's label names.
    const spread::HistogramAxis axis =
        spread::AxisOf(*histogram, {.largest = kShowableLimit, .narrowest = QCPRange::minRange});
    x->setLabel(AxisTitle(column_->currentText(), axis.exponent));
    const auto bins = static_cast<int>(histogram->counts.size());
    QVector<double> keys(bins);
    for (int b = 0; b < bins; ++b) {
        // Bin centres and the bin width both go through the same axis.At, so the bars stay in the
        // units that the label names.
        keys[b] = axis.At(histogram->Centre(static_cast<std::size_t>(b)));
    }
    const QVector<double> counts(histogram->counts.begin(), histogram->counts.end());
    auto* bars = new QCPBars(x, y);
    bars->setData(keys, counts, true);
    bars->setWidth(axis.At(histogram->width));
    bars->setPen(QPen(kMedian.darker(130)));
    bars->setBrush(kBandInner);
    bars->removeFromLegend();
    const double top = *std::max_element(counts.begin(), counts.end());
    x->setRange(axis.lower, axis.upper);
    // The count axis leaves room above the tallest bar: a top of 40 gives a range from 0 to 45.
    y->setRange(0, top * 1.1 + 1);
    const std::optional<double> mark = unvariedValues_[static_cast<std::size_t>(c)];
    // The mark is drawn only when the unvaried flight has a value in this column and that value,
    // in axis units, is showable.
    if (mark && Showable(axis.At(*mark))) {
        auto* line = new QCPItemStraightLine(plot_);
        line->setClipAxisRect(histogramRect_);
        line->point1->setAxes(x, y);
        line->point2->setAxes(x, y);
        // Two points at the same key with values 0 and 1 define a vertical line. The straight-line
        // item extends it without end, and the clip keeps it inside the histogram's rect.
        line->point1->setCoords(axis.At(*mark), 0);
        line->point2->setCoords(axis.At(*mark), 1);
        line->setPen(QPen(kUnvaried, 2, Qt::DashLine));
    }
}

void SpreadWindow::FillTable() {
    // Setting the row count to 0 first discards every old item before the new rows are set.
    table_->setRowCount(0);
    if (!result_) return;
    const std::vector<spread::ColumnStats>& stats = stats_;
    table_->setRowCount(static_cast<int>(stats.size()));
    const auto figure = [this](std::optional<double> value) {
        // A missing statistic shows as an em dash.
        return value ? Figure(*value, format_) : QStringLiteral("—");
    };
    for (std::size_t r = 0; r < stats.size(); ++r) {
        const spread::ColumnStats& s = stats[r];
        QStringList cells{ColumnLabel(r)};
        for (const design::SpreadStatistic& statistic : design::kSpreadStatistics) {
            if (statistic.statistic == design::Statistic::kCount) {
                cells << QString::number(s.count);
            } else if (s.count == 0) {
                // A column with no values gets its count and nothing after it. Its remaining cells
                // get no item at all.
                break;
            } else if (statistic.statistic == design::Statistic::kPercentile) {
                // The percentile over its interval's two ends: short lines keep the percentiles'
                // columns narrow enough to stand beside the plot.
                const spread::Percentile& p = s.percentiles[statistic.percentile];
                // For a value of 12.5 with an interval from 11.9 to 13.2, the cell reads "12.5",
                // "[11.9;", "13.2]" on three lines.
                cells << QStringLiteral("%1\n[%2;\n%3]")
                             .arg(figure(p.value), figure(p.lower), figure(p.upper));
            } else {
                cells << figure(design::StatisticOf(s, statistic));
            }
        }
        for (int c = 0; c < cells.size(); ++c) {
            table_->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
        }
    }
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    QStringList stops;
    // In words of the window's language; the saved table keeps the summary's tokens.
    for (std::size_t s = 0; s < kStopTexts.size(); ++s) {
        stops << QStringLiteral("%1 %2")
                     .arg(Translated("korvella::SpreadWindow", kStopTexts[s].word))
                     .arg(result_->table.StopCount(s));
    }
    // Landed flights are all flights minus those that never landed. For example, 1000 flights with
    // 12 that never landed gives 988 and 12.
    counts_->setText(tr("Остановки: %1. Приземлились: %2, не приземлились: %3.")
                         .arg(stops.join(QStringLiteral(", ")))
                         .arg(result_->table.flights() - result_->table.NeverLanded())
                         .arg(result_->table.NeverLanded()));
}

void SpreadWindow::Query(int column, spread::Compare compare, const QString& value) {
    // The controls are set first, so a query asked from outside the window shows what was asked.
    // The text is replaced only when it differs.
    queryColumn_->setCurrentIndex(column);
    queryCompare_->setCurrentIndex(compare == spread::Compare::kAtLeast ? 0 : 1);
    if (queryValue_->text() != value) queryValue_->setText(value);
    if (!result_) {
        queryAnswer_->clear();
        return;
    }
    const std::optional<double> threshold = ReadFigure(value);
    if (!threshold) {
        // An empty entry clears the answer; any other text that does not read as a number asks for
        // a number.
        queryAnswer_->setText(value.trimmed().isEmpty() ? QString() : tr("значение — число"));
        return;
    }
    const std::optional<spread::Probability> p = spread::ProbabilityOf(
        result_->table.Column(static_cast<std::size_t>(column)), compare, *threshold, kLevel);
    // No probability comes back when the column has no values to count.
    if (!p) {
        queryAnswer_->setText(tr("у столбца нет значений"));
        return;
    }
    // The answer gives the fraction, the interval at the confidence level, and the count behind
    // them: hits out of of.
    queryAnswer_->setText(tr("Вероятность, что %1 %2 %3: %4 (%5 % ДИ %6 … %7), %8 из %9")
                              .arg(queryColumn_->currentText(), queryCompare_->currentText(),
                                   Figure(*threshold, format_), Figure(p->fraction, format_),
                                   Figure(100 * kLevel.value, format_),
                                   Figure(p->interval.lower, format_),
                                   Figure(p->interval.upper, format_))
                              .arg(p->hits)
                              .arg(p->of));
}

QString SpreadWindow::queryText() const {
    return queryAnswer_->text();
}

QString SpreadWindow::statusText() const {
    return status_->text();
}

// Returns an empty string on success and a message on failure. The immediate replot makes the
// rendered picture match the latest drawn data. The kind comes from the name's ending.
QString SpreadWindow::SavePictureTo(const QString& path) {
    const std::optional<ImageKind> kind = ImageKindOf(path);
    if (!kind) return tr("имя файла должно оканчиваться на .png, .svg или .pdf");
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    const std::optional<QByteArray> bytes =
        RenderPlot(*plot_, *kind, {plot_->size(), plot_->logicalDpiX(), windowTitle()});
    if (!bytes) return tr("не удалось нарисовать рисунок");
    if (auto failure = WriteAtomically(
            path, std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())))) {
        return *failure;
    }
    return {};
}

QString SpreadWindow::SaveTableTo(const QString& path) const {
    if (!result_) return tr("разброс ещё не получен");
    std::string csv;
    // The CSV is written with the same confidence level that the window uses for its intervals.
    result_->table.WriteCsv(csv, kLevel);
    if (auto failure = WriteAtomically(path, csv)) return *failure;
    return {};
}

QString SpreadWindow::SaveLinesTo(const QString& path) const {
    if (!result_) return tr("разброс ещё не получен");
    // The flights' summary lines are written as they were kept, with no conversion.
    if (auto failure = WriteAtomically(path, result_->summaryLines)) return *failure;
    return {};
}

void SpreadWindow::OpenSave(int what) {
    SaveDialogSetup setup;
    setup.objectName = QStringLiteral("saveSpreadDialog");
    // A value of 0 saves the picture, 1 the table, and any other value the flight lines. The same
    // value picks the saving call in the callback below.
    if (what == 0) {
        setup.title = tr("Сохранить рисунок");
        setup.defaultName = tr("разброс.png");
        setup.filters = {{QStringLiteral("PNG (*.png)"), QStringLiteral("png")},
                         {QStringLiteral("SVG (*.svg)"), QStringLiteral("svg")},
                         {QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")}};
    } else {
        setup.title = what == 1 ? tr("Сохранить таблицу") : tr("Сохранить строки полётов");
        setup.defaultName = what == 1 ? tr("разброс-таблица.csv") : tr("разброс-полёты.csv");
        setup.filters = {{QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}};
    }
    OpenSaveDialog(*this, setup, [this, what](const QString& path) {
        const QString failure = what == 0   ? SavePictureTo(path)
                                : what == 1 ? SaveTableTo(path)
                                            : SaveLinesTo(path);
        if (failure.isEmpty()) return;
        // A failure names the path in the platform's separators and adds the saving call's own
        // message.
        ShowSaveFailure(*this, QStringLiteral("saveSpreadError"),
                        tr("Не сохранено в «%1».").arg(QDir::toNativeSeparators(path)), failure);
    });
}

}  // namespace korvella
