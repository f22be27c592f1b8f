// The spread window's inputs and its run: the rows, N, the seed and the seconds read into a
// request, the spread flown off the window's thread and handed back, and the rows set from and
// read into a flight file's "spread". What it shows of a result is in spread_window_view.cpp.
#include "spread_window.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "flight_summary.h"
#include "fly_flight.h"
#include "form1_layout.h"
#include "help_window.h"
#include "spread_terms.h"
#include "spread_window_matters.h"
#include "summary_columns.h"
#include "translations.h"

namespace korvella {

namespace {

// The names' order is SpreadKind's order. Each row's combo box is filled from them in this order,
// and its current index is cast straight to SpreadKind (UpdateRowTexts, Request), so moving an
// entry here changes which kind a row means. QT_TRANSLATE_NOOP only marks them for translation;
// tr() translates them when the boxes are filled.
constexpr std::array<const char*, 5> kKindNames{
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "фиксировано"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "нормальное, СКО в %"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "нормальное, СКО в единицах"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "равномерное ± %"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "равномерное от … до …"),
};

}  // namespace

// What a running spread shares with its thread: the request, the stop flag, the flights taken
// so far, and, once done, the result.
struct SpreadWindow::Run {
    // Moved in by Start before the thread begins. The thread flies it, Poll reads its flights as
    // the total, and Finished reads them for the cancelled message.
    spread::SpreadRequest request;
    // Set from the window's thread by Cancel and by the destructor, and read by RunSpread on the
    // pool.
    std::atomic<bool> cancel{false};
    // Written by RunSpread's progress callback on the pool and read by Poll every 100 ms, hence
    // atomic.
    std::atomic<std::uint64_t> done{0};
    // Filled by the thread once RunSpread returns. Finished moves it out only after the watcher
    // reports the task finished, so the two threads never touch it at once.
    std::unique_ptr<spread::SpreadResult> result;
    // These, like the result, are worked out on the thread and moved into the window's members by
    // Finished.
    std::vector<FlightSample> unvaried;
    std::vector<std::vector<spread::EnvelopePoint>> points;
    std::vector<spread::ColumnStats> stats;
    spread::SummaryValues unvariedValues{};
};

// Build must come first: everything below writes into the rows and fields it creates.
SpreadWindow::SpreadWindow(const LaunchInputs& given, NumberFormat format, QWidget* parent)
    : QWidget(parent, Qt::Window), given_(given), format_(std::move(format)) {
    setObjectName(QStringLiteral("spreadWindow"));
    setWindowTitle(tr("Корвелла — разброс полёта"));
    Build();
    // Only the row whose column is kDefaultVaried is varied (the gas loss, normal with an SD of 10
    // %). Every other row keeps combo index 0, which is fixed.
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        if (kLaunchInputs[i].column == kDefaultVaried) {
            SetSpread(i, kDefaultKind, QString::fromUtf8(kDefaultSpread));
        }
    }
    // Labels each row with its given value, enables its fields by kind and fills the command line.
    SetGiven(given);
}

// Stops both the spread's run and the panel's. The spread's thread returns on its own, and
// Finished still shows the flights taken so far.
void SpreadWindow::closeEvent(QCloseEvent* event) {
    Cancel();
    matters_->Cancel();
    QWidget::closeEvent(event);
}

void SpreadWindow::SetEnvelopeToLanding(bool toLanding) {
    toLanding_->setChecked(toLanding);
}

// For example, column kLaunchInputs.size() is the first summary column that is not a stop. `at` is
// compared before it is incremented, so stop columns take no index.
QString SpreadWindow::ColumnLabel(std::size_t column) {
    // kNumericColumns' order: the launch inputs, then the summary's columns but the stop.
    if (column < kLaunchInputs.size()) return LaunchInputLabel(column);
    std::size_t at = kLaunchInputs.size();
    for (const SummaryColumn& summary : kSummaryColumns) {
        if (summary.form == SummaryColumn::Form::kStop) continue;
        if (at++ == column) return Translated("korvella::SummaryColumn", summary.label);
    }
    // An index past the last column gets an empty label.
    return {};
}

// The cancel flag goes first so the wait lasts only until RunSpread stops. The pool task must be
// over before the watcher and future go.
SpreadWindow::~SpreadWindow() {
    if (run_) run_->cancel = true;
    future_.waitForFinished();
}

void SpreadWindow::Build() {
    auto* inputs = new QGridLayout;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        // Row i stands for launch input i. Request, SetSpread and FileSpread use the same index.
        InputRow& row = rows_[i];
        const QString column = QString::fromUtf8(kLaunchInputs[i].column);
        row.label = new QLabel(this);
        row.kind = new QComboBox(this);
        // Object names are built from the input's column, e.g. "kind_gas_loss_g_m2_s".
        row.kind->setObjectName(QStringLiteral("kind_") + column);
        for (const char* name : kKindNames) row.kind->addItem(tr(name));
        row.a = new QLineEdit(this);
        row.a->setObjectName(QStringLiteral("a_") + column);
        row.b = new QLineEdit(this);
        row.b->setObjectName(QStringLiteral("b_") + column);
        const int r = static_cast<int>(i);
        inputs->addWidget(row.label, r, 0);
        inputs->addWidget(row.kind, r, 1);
        inputs->addWidget(row.a, r, 2);
        inputs->addWidget(row.b, r, 3);
        // A kind change also re-enables the row's fields; a text change only re-derives the
        // command line.
        connect(row.kind, &QComboBox::currentIndexChanged, this, [this] { UpdateRowTexts(); });
        connect(row.a, &QLineEdit::textChanged, this, &SpreadWindow::UpdateCommand);
        connect(row.b, &QLineEdit::textChanged, this, &SpreadWindow::UpdateCommand);
    }

    // The defaults are N = kDefaultFlights, seed 1, and the seconds at design::kMaxSteps.
    flights_ = new QLineEdit(QString::number(kDefaultFlights), this);
    flights_->setObjectName(QStringLiteral("flights"));
    seed_ = new QLineEdit(QStringLiteral("1"), this);
    seed_->setObjectName(QStringLiteral("seed"));
    steps_ = new QLineEdit(QString::number(design::kMaxSteps), this);
    steps_->setObjectName(QStringLiteral("steps"));
    // Any edit re-derives command_, so it always shows the current request's command or the reason
    // there is none.
    for (QLineEdit* edit : {flights_, seed_, steps_}) {
        connect(edit, &QLineEdit::textChanged, this, &SpreadWindow::UpdateCommand);
    }
    // Below ground the model's flights go on falling: by default the envelope ends each at its
    // landing rather than draw them to −100 km.
    toLanding_ = new QCheckBox(tr("Огибающая до приземления"), this);
    toLanding_->setObjectName(QStringLiteral("toLanding"));
    toLanding_->setChecked(true);
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(tr("Полётов N:"), this));
    counts->addWidget(flights_);
    counts->addWidget(new QLabel(tr("Зерно:"), this));
    counts->addWidget(seed_);
    counts->addWidget(new QLabel(tr("Секунд:"), this));
    counts->addWidget(steps_);
    counts->addWidget(toLanding_);

    // Read-only: it only mirrors SampleCommand.
    command_ = new QLineEdit(this);
    command_->setObjectName(QStringLiteral("sampleCommand"));
    command_->setReadOnly(true);

    start_ = new QPushButton(tr("Запустить"), this);
    start_->setObjectName(QStringLiteral("start"));
    cancel_ = new QPushButton(tr("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    // Enabled by Start and disabled again by Finished.
    cancel_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    // Two lines' room from the start, so that the progress's texts never lay the window out anew.
    status_->setMinimumHeight(2 * status_->fontMetrics().lineSpacing() + 4);
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(cancel_, &QPushButton::clicked, this, &SpreadWindow::Cancel);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(start_);
    runRow->addWidget(cancel_);
    runRow->addWidget(progress_, 1);

    quantity_ = new QComboBox(this);
    quantity_->setObjectName(QStringLiteral("quantity"));
    // Titles are translated in the plot window's context, and the index is one into
    // kFlightQuantities.
    for (const FlightQuantity& q : kFlightQuantities) {
        quantity_->addItem(QCoreApplication::translate("PlotWindow", q.title.data()));
    }
    column_ = new QComboBox(this);
    column_->setObjectName(QStringLiteral("histogramColumn"));
    queryColumn_ = new QComboBox(this);
    queryColumn_->setObjectName(QStringLiteral("queryColumn"));
    // Both boxes list design::kNumericColumns in order, so their index is the column index that
    // DrawHistogram and Query take.
    for (std::size_t c = 0; c < design::kNumericColumns.size(); ++c) {
        column_->addItem(ColumnLabel(c));
        queryColumn_->addItem(ColumnLabel(c));
    }
    // The peak is what a spread is most often asked about.
    const auto peakColumn = std::find(design::kNumericColumns.begin(),
                                      design::kNumericColumns.end(), "peak_altitude_m");
    const auto peak = static_cast<int>(peakColumn - design::kNumericColumns.begin());
    column_->setCurrentIndex(peak);
    queryColumn_->setCurrentIndex(peak);
    // Each choice redraws only its own half, then replots so the change shows.
    connect(quantity_, &QComboBox::currentIndexChanged, this, [this] {
        DrawEnvelope();
        plot_->replot();
    });
    connect(column_, &QComboBox::currentIndexChanged, this, [this] {
        DrawHistogram();
        plot_->replot();
    });
    // The selectors take the plot's width, not their longest entry's.
    for (QComboBox* choice : {quantity_, column_}) {
        choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Each box is at least 12 characters wide, whatever its entries.
        choice->setMinimumContentsLength(12);
    }
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(tr("Огибающая:"), this));
    choices->addWidget(quantity_, 1);
    choices->addWidget(new QLabel(tr("Гистограмма:"), this));
    choices->addWidget(column_, 1);

    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("spreadPlot"));
    plot_->setMinimumSize(480, 420);
    // Clearing removes QCustomPlot's own axis rect, so the layout holds just the envelope (row 0)
    // above the histogram (row 1).
    plot_->plotLayout()->clear();
    envelopeRect_ = new QCPAxisRect(plot_);
    histogramRect_ = new QCPAxisRect(plot_);
    plot_->plotLayout()->addElement(0, 0, envelopeRect_);
    plot_->plotLayout()->addElement(1, 0, histogramRect_);
    envelopeRect_->axis(QCPAxis::atBottom)->setLabel(tr("Время, с"));
    histogramRect_->axis(QCPAxis::atLeft)->setLabel(tr("Полётов"));
    // The legend sits inside the envelope's rect, top right, on a white of alpha 210 so the bands
    // under it still show through.
    plot_->legend = new QCPLegend;
    envelopeRect_->insetLayout()->addElement(plot_->legend, Qt::AlignTop | Qt::AlignRight);
    plot_->legend->setLayer(QStringLiteral("legend"));
    plot_->legend->setVisible(true);
    plot_->legend->setBrush(QColor(255, 255, 255, 210));

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("spreadTable"));
    // Read-only. The first column names the quantity, then there is one column per
    // design::kSpreadStatistics entry, in that order.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList headers{tr("Величина")};
    for (const design::SpreadStatistic& statistic : design::kSpreadStatistics) {
        headers << StatisticLabel(statistic);
    }
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("stopCounts"));
    counts_->setWordWrap(true);
    // The same two-line reserve as the status line, for the same reason.
    counts_->setMinimumHeight(2 * counts_->fontMetrics().lineSpacing() + 4);

    queryCompare_ = new QComboBox(this);
    queryCompare_->setObjectName(QStringLiteral("queryCompare"));
    // Index 0 (≥) maps to kAtLeast and index 1 (≤) to kAtMost in `ask` below.
    queryCompare_->addItems({QStringLiteral("≥"), QStringLiteral("≤")});
    queryValue_ = new QLineEdit(this);
    queryValue_->setObjectName(QStringLiteral("queryValue"));
    queryAnswer_ = new QLabel(this);
    queryAnswer_->setObjectName(QStringLiteral("queryAnswer"));
    queryAnswer_->setWordWrap(true);
    // Any change to column, comparison or value asks again, so the answer follows the typing.
    const auto ask = [this] {
        Query(queryColumn_->currentIndex(),
              queryCompare_->currentIndex() == 0 ? spread::Compare::kAtLeast
                                                 : spread::Compare::kAtMost,
              queryValue_->text());
    };
    connect(queryColumn_, &QComboBox::currentIndexChanged, this, ask);
    connect(queryCompare_, &QComboBox::currentIndexChanged, this, ask);
    connect(queryValue_, &QLineEdit::textChanged, this, ask);
    auto* query = new QHBoxLayout;
    query->addWidget(new QLabel(tr("Вероятность, что"), this));
    query->addWidget(queryColumn_);
    query->addWidget(queryCompare_);
    query->addWidget(queryValue_);

    auto* saves = new QHBoxLayout;
    const std::array<QString, 3> saveTexts{tr("Сохранить рисунок…"), tr("Сохранить таблицу…"),
                                           tr("Сохранить строки полётов…")};
    // Button i passes i to OpenSave: 0 the picture, 1 the table, 2 the flight lines. Their names
    // are save0 to save2.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(saveTexts[static_cast<std::size_t>(i)], this);
        button->setObjectName(QStringLiteral("save%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { OpenSave(i); });
        saves->addWidget(button);
    }

    auto* left = new QVBoxLayout;
    left->addLayout(inputs);
    left->addLayout(counts);
    left->addWidget(command_);
    left->addLayout(runRow);
    left->addWidget(status_);
    left->addWidget(table_, 1);
    left->addWidget(counts_);
    left->addLayout(query);
    left->addWidget(queryAnswer_);
    left->addLayout(saves);
    auto* spreadPage = new QWidget(this);
    auto* right = new QVBoxLayout(spreadPage);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(choices);
    right->addWidget(plot_, 1);
    // The panel builds its requests through this window's Request, so it flies the same rows, N,
    // seed and seconds that «Запустить» would.
    matters_ = new WhatMattersPanel([this](QString& problem) { return Request(problem); }, this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("spreadPages"));
    pages->addTab(spreadPage, tr("Разброс"));
    pages->addTab(matters_, tr("Что важнее"));
    // The inputs and table take any extra width (stretch 1); the tabs keep their own (stretch 0).
    auto* whole = new QHBoxLayout(this);
    // The table's columns fit to their contents (FillTable); the window opens wide enough for
    // them at their usual widths, six significant digits each and a percentile over its
    // interval, beside the plot at its least width.
    const QFontMetrics metrics = table_->fontMetrics();
    // A cell's margin, counted once per table column in tableWidth.
    const int cellMargin = 3 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
    int labelWidth = metrics.horizontalAdvance(headers.front());
    for (std::size_t c = 0; c < design::kNumericColumns.size(); ++c) {
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(ColumnLabel(c)));
    }
    const int figureWidth = metrics.horizontalAdvance(QStringLiteral("0.00123456"));
    const int intervalWidth = metrics.horizontalAdvance(QStringLiteral("[−1.23456e+06;"));
    const auto percents = static_cast<int>(design::kPercents.size());
    const auto figures = static_cast<int>(std::count_if(
        design::kSpreadStatistics.begin(), design::kSpreadStatistics.end(), [](const auto& each) {
            return each.statistic != design::Statistic::kCount &&
                   each.statistic != design::Statistic::kPercentile;
        }));
    // The sum is the widest label, "100000" for the count column, one figure width for each
    // statistic that is neither a count nor a percentile, one interval width per percentile, a
    // margin per column, and the scroll bar. For example, with four figure columns and three
    // percentiles that is four figure widths plus three interval widths.
    const int tableWidth = labelWidth + metrics.horizontalAdvance(QStringLiteral("100000")) +
                           figures * figureWidth + percents * intervalWidth +
                           static_cast<int>(headers.size()) * cellMargin +
                           table_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    whole->addLayout(left, 1);
    whole->addWidget(pages, 0);
    // The width is the table's plus the plot's least width (480) plus three spacings and the side
    // margins; the height is 960.
    resize(tableWidth + plot_->minimumWidth() + 3 * whole->spacing() +
               whole->contentsMargins().left() + whole->contentsMargins().right(),
           960);

    // While a run goes, the bar and status are refreshed every 100 ms. The watcher's finished
    // signal calls Finished on the window's thread.
    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &SpreadWindow::Poll);
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &SpreadWindow::Finished);
    // Escape closes the window, and so cancels a run through closeEvent.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // F1: the manual at the spread's page.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this,
            [this] { OpenManual(*this, QStringLiteral("spread.md")); });
    CreateReportShortcut();
}

void SpreadWindow::SetGiven(const LaunchInputs& given) {
    given_ = given;
    UpdateRowTexts();
}

void SpreadWindow::UpdateRowTexts() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const InputRow& row = rows_[i];
        // Each label is "input (given value)", the value shown with Figure in the window's format.
        row.label->setText(QStringLiteral("%1 (%2)").arg(
            LaunchInputLabel(i), Figure(given_.*kLaunchInputs[i].member, format_)));
        const auto kind = static_cast<SpreadKind>(row.kind->currentIndex());
        // The first field is used by every varied kind; the second only by the uniform range from
        // … to ….
        row.a->setEnabled(kind != SpreadKind::kFixed);
        row.b->setEnabled(kind == SpreadKind::kUniformBetween);
    }
    UpdateCommand();
}

void SpreadWindow::SetSpread(std::size_t input, SpreadKind kind, const QString& a,
                             const QString& b) {
    // Setting the index signals UpdateRowTexts only when it changes. The texts re-derive the
    // command line, and `b` empty is the default.
    rows_[input].kind->setCurrentIndex(static_cast<int>(kind));
    rows_[input].a->setText(a);
    rows_[input].b->setText(b);
}

void SpreadWindow::SetFlights(std::uint64_t flights) {
    flights_->setText(QString::number(flights));
}

void SpreadWindow::SetSeed(std::uint64_t seed) {
    seed_->setText(QString::number(seed));
}

void SpreadWindow::SetSteps(int steps) {
    steps_->setText(QString::number(steps));
}

// Turns the window's number format into C form for std::from_chars. For example, with "," as the
// separator, " 1,5 " becomes "1.5", which gives 1.5. U+2212 is also read as a minus. Empty text,
// trailing characters such as "1.5x", and infinite or NaN values all give nullopt.
std::optional<double> SpreadWindow::ReadFigure(const QString& text) const {
    QString plain = text.trimmed();
    plain.replace(QString::fromStdString(format_.decimalSeparator), QStringLiteral("."));
    plain.replace(QString::fromStdString(format_.negativeSign), QStringLiteral("-"));
    plain.replace(QChar(0x2212), u'-');
    const QByteArray bytes = plain.toUtf8();
    double value = 0;
    const auto [end, ec] =
        std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (bytes.isEmpty() || ec != std::errc{} || end != bytes.constData() + bytes.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The checks run in order (N, seed, seconds, then each row), and the first that fails sets
// `problem` and returns nothing.
std::optional<spread::SpreadRequest> SpreadWindow::Request(QString& problem) const {
    spread::SpreadRequest request;
    bool ok = false;
    request.flights = flights_->text().trimmed().toULongLong(&ok);
    if (!ok || request.flights < kMinFlights || request.flights > kMaxFlights) {
        problem = tr("N — целое число от %1 до %2").arg(kMinFlights).arg(kMaxFlights);
        return std::nullopt;
    }
    // toULongLong takes the whole 64-bit range, which the message states.
    request.sample.seed = seed_->text().trimmed().toULongLong(&ok);
    if (!ok) {
        problem = tr("зерно — целое число от 0 до 18446744073709551615");
        return std::nullopt;
    }
    const std::optional<int> steps = design::ParseSteps(steps_->text().trimmed().toStdString());
    if (!steps) {
        problem = tr("секунд — целое число от 0 до %1").arg(design::kMaxSteps);
        return std::nullopt;
    }
    // The flight every sample varies around: the given inputs over the seconds typed.
    request.sample.flight = {*steps, given_};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const InputRow& row = rows_[i];
        const auto kind = static_cast<SpreadKind>(row.kind->currentIndex());
        // A fixed row adds no Spread: the flight's given value stands.
        if (kind == SpreadKind::kFixed) continue;
        const QString name = LaunchInputLabel(i);
        const std::optional<double> a = ReadFigure(row.a->text());
        // Only the range from … to … reads `b`. The other kinds take 0.0, so the check below tests
        // just `a`.
        const std::optional<double> b =
            kind == SpreadKind::kUniformBetween ? ReadFigure(row.b->text()) : 0.0;
        // For example, a range of 5 to 3 is rejected, as is an SD or ± of −1. A range's bounds may
        // be negative.
        if (!a || !b || (kind != SpreadKind::kUniformBetween && *a < 0) ||
            (kind == SpreadKind::kUniformBetween && *a > *b)) {
            problem = kind == SpreadKind::kUniformBetween
                          ? tr("%1: два числа, первое не больше второго").arg(name)
                          : tr("%1: неотрицательное число").arg(name);
            return std::nullopt;
        }
        design::Spread spread;
        // The row index is the launch input index.
        spread.input = static_cast<int>(i);
        // Both normal kinds give kNormal, and both uniform kinds give kUniform. `percent` tells "%
        // of the given value" from "in units", so the range from … to … is kUniform with a percent
        // of false and `a`, `b` as its bounds.
        spread.kind = kind == SpreadKind::kNormalPercent || kind == SpreadKind::kNormalUnit
                          ? design::Spread::Kind::kNormal
                          : design::Spread::Kind::kUniform;
        spread.percent = kind == SpreadKind::kNormalPercent || kind == SpreadKind::kUniformPercent;
        spread.a = *a;
        spread.b = *b;
        request.sample.spreads.push_back(spread);
    }
    // N flights with nothing varied would all be one flight. The message names kDefaultKind's
    // entry as an example.
    if (request.sample.spreads.empty()) {
        problem = tr("Ни одна величина не меняется, а полёты одинаковых величин одинаковы: "
                     "выберите разброс хотя бы одной, например «%1».")
                      .arg(tr(kKindNames[static_cast<std::size_t>(kDefaultKind)]));
        return std::nullopt;
    }
    // All cores but one, yet at least one: 8 gives 7, and 1 gives max(1, 0) = 1.
    request.workers = std::max(1, QThread::idealThreadCount() - 1);
    request.toLanding = toLanding_->isChecked();
    return request;
}

QString SpreadWindow::SampleCommand() const {
    QString problem;
    const std::optional<spread::SpreadRequest> request = Request(problem);
    // command_ shows the reason in the command's place.
    if (!request) return problem;
    return QString::fromStdString(spread::SampleCommand(*request));
}

void SpreadWindow::UpdateCommand() {
    command_->setText(SampleCommand());
}

bool SpreadWindow::Start() {
    // A second run is refused while one is going.
    if (running()) return false;
    QString problem;
    std::optional<spread::SpreadRequest> request = Request(problem);
    if (!request) {
        status_->setText(problem);
        return false;
    }
    // The last spread's store is let go before the next one fills its own, so that two are
    // never held at once; the pictures keep their own copies until the new one is drawn.
    // Letting 128 MB go is thousands of unmapped blocks: done on a pool thread, not this one.
    (void)QtConcurrent::run([old = std::shared_ptr<spread::SpreadResult>(std::move(result_))] {});
    // The previous spread's points and statistics go with its result.
    points_.clear();
    stats_.clear();
    // A fresh Run each time. The thread holds its own reference (`run = run_` below), so the old
    // Run lives until both sides let go.
    run_ = std::make_shared<Run>();
    run_->request = std::move(*request);
    // The range and value are set with updates held back, as in Poll.
    progress_->setUpdatesEnabled(false);
    progress_->setRange(0, static_cast<int>(run_->request.flights));
    progress_->setValue(0);
    progress_->setUpdatesEnabled(true);
    start_->setEnabled(false);
    cancel_->setEnabled(true);
    status_->setText(tr("Полёты начинаются…"));
    // Timed for Poll's estimate and Finished's seconds.
    clock_.start();
    future_ = QtConcurrent::run([run = run_] {
        const design::FlightRequest& flight = run->request.sample.flight;
        // The unvaried flight is flown first, on this pool thread: the launch sample, then one per
        // second of flight.
        FlyFlight(
            flight.inputs, flight.steps,
            [&](const FlightState& state, double vh) {
                run->unvaried.push_back(SampleAfterStep(state, vh));
            },
            [&](const FlightState& state) { run->unvaried.push_back(LaunchSample(state)); });
        // The unvaried flight drawn over the envelope ends where the envelope's flights do.
        if (run->request.toLanding) {
            // The front sample is the launch and the rest are the seconds, so landing second L
            // keeps L + 1 samples. For example, a landing at 3600 s keeps 3601. Without a landing,
            // the flight is kept whole.
            const std::optional<int> landing =
                Summarize(run->unvaried.front(), std::span(run->unvaried).subspan(1))
                    .landing_time_s;
            if (landing) run->unvaried.resize(static_cast<std::size_t>(*landing) + 1);
        }
        // RunSpread reads `cancel` and reports each count of flights done into `done` for Poll.
        run->result = std::make_unique<spread::SpreadResult>(spread::RunSpread(
            run->request, run->cancel, [&](std::uint64_t done) { run->done = done; }));
        // A result may have no envelope; when it has one, its points are moved out per quantity.
        if (run->result->envelope) {
            for (std::vector<spread::EnvelopePoint>& quantity : run->result->envelope->Points()) {
                run->points.push_back(std::move(quantity));
            }
        }
        // The statistics at kLevel and the unvaried flight's summary values are worked out here,
        // off the window's thread.
        run->stats = run->result->table.Describe(kLevel);
        run->unvariedValues = spread::ValuesOf(flight.inputs, design::FlySummary(flight));
    });
    // finished fires on the window's thread once the task returns, cancelled or not.
    watcher_.setFuture(future_);
    // Stays true until Finished, so Start refuses meanwhile.
    running_ = true;
    poll_.start();
    return true;
}

void SpreadWindow::Cancel() {
    // Only asks the thread to stop. The buttons and shown result change in Finished once it
    // returns.
    if (run_) run_->cancel = true;
}

void SpreadWindow::Poll() {
    if (!run_) return;
    const std::uint64_t done = run_->done;
    const std::uint64_t total = run_->request.flights;
    // QProgressBar repaints itself at once on a new value, the whole window's dirty parts with
    // it; held back, the bar is drawn with the status line in the next ordinary update.
    progress_->setUpdatesEnabled(false);
    progress_->setValue(static_cast<int>(done));
    progress_->setUpdatesEnabled(true);
    QString text = tr("Полётов: %1 из %2").arg(done).arg(total);
    // Time left is elapsed × (total − done) / done, e.g. 250 of 1000 after 10 s gives 10 × 750 /
    // 250 = 30 s. It is skipped at 0 (no rate yet) and at total.
    if (done > 0 && done < total) {
        const double left = static_cast<double>(clock_.elapsed()) / 1000 *
                            static_cast<double>(total - done) / static_cast<double>(done);
        text += tr(", осталось около %1 с").arg(static_cast<long long>(std::ceil(left)));
    }
    status_->setText(text);
}

void SpreadWindow::Finished() {
    // The timer stops first, and one last Poll shows the final count.
    running_ = false;
    poll_.stop();
    Poll();
    start_->setEnabled(true);
    cancel_->setEnabled(false);
    // Without a result there is nothing to take: only the buttons are reset.
    if (!run_ || !run_->result) return;
    result_ = std::move(run_->result);
    unvaried_ = std::move(run_->unvaried);
    points_ = std::move(run_->points);
    stats_ = std::move(run_->stats);
    unvariedValues_ = run_->unvariedValues;
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000;
    const auto flown = static_cast<int>(result_->flown);
    if (result_->cancelled) {
        // %n chooses the plural form from the flights flown.
        status_->setText(
            tr("Отменено: показаны первые %n полётов из %1", "", flown).arg(run_->request.flights));
    } else {
        status_->setText(tr("Готово: %n полётов за %1 с", "", flown).arg(Figure(seconds, format_)));
    }
    // Appends the envelope's step in seconds and, when set, that each flight ends at its landing.
    if (result_->envelope) {
        status_->setText(
            status_->text() +
            tr("; огибающая через каждые %n секунд", "", result_->envelope->every()) +
            (result_->envelope->toLanding() ? tr(", каждый полёт до приземления") : QString()));
    }
    // Draws over the next turns of the event loop, then emits resultShown.
    ShowResult();
}

std::optional<FlightSpread> SpreadWindow::FileSpread() const {
    QString problem;
    const std::optional<spread::SpreadRequest> request = Request(problem);
    // Nothing when the rows give no request, for whatever reason, or vary no input.
    if (!request || request->sample.spreads.empty()) return std::nullopt;
    FlightSpread file{.n = request->flights, .seed = request->sample.seed, .vary = {}};
    for (const design::Spread& s : request->sample.spreads) {
        // Each varied input keeps its index, its Spread and its distribution's text (DistText).
        file.vary.push_back(
            {.input = static_cast<std::size_t>(s.input), .dist = spread::DistText(s), .spread = s});
    }
    return file;
}

void SpreadWindow::SetFileSpread(const std::optional<FlightSpread>& file) {
    // The rows' numbers stay as typed under «фиксировано», should the user want them back.
    for (InputRow& row : rows_) row.kind->setCurrentIndex(static_cast<int>(SpreadKind::kFixed));
    if (!file) return;
    SetFlights(file->n);
    SetSeed(file->seed);
    // Exact, in the window's number format: the rows read back the very numbers of the file.
    const auto exact = [this](double value) {
        QString text = QString::fromStdString(spread::ExactNumber(value));
        text.replace(u'.', QString::fromStdString(format_.decimalSeparator));
        text.replace(u'-', QString::fromStdString(format_.negativeSign));
        return text;
    };
    for (const SpreadInput& input : file->vary) {
        const design::Spread& s = input.spread;
        const bool normal = s.kind == design::Spread::Kind::kNormal;
        // The reverse of Request's mapping: kind and percent together pick one of the four varied
        // kinds.
        const SpreadKind kind =
            normal ? (s.percent ? SpreadKind::kNormalPercent : SpreadKind::kNormalUnit)
                   : (s.percent ? SpreadKind::kUniformPercent : SpreadKind::kUniformBetween);
        // Only the range from … to … carries a second number; the others leave `b` empty.
        SetSpread(input.input, kind, exact(s.a),
                  kind == SpreadKind::kUniformBetween ? exact(s.b) : QString());
    }
}

}  // namespace korvella
