#include "spread_window.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "atomic_file.h"
#include "fly_flight.h"
#include "form1.h"
#include "plot_render.h"
#include "save_dialog.h"

namespace korvella {

namespace {

const QColor kBandOuter(0x1f, 0x4e, 0xb4, 45);
const QColor kBandInner(0x1f, 0x4e, 0xb4, 90);
const QColor kMedian(0x1f, 0x4e, 0xb4);
const QColor kUnvaried(0xd9, 0x5f, 0x02);

constexpr std::array<const char*, 5> kKindNames{
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "фиксировано"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "нормальное, СКО в %"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "нормальное, СКО в единицах"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "равномерное ± %"),
    QT_TRANSLATE_NOOP("korvella::SpreadWindow", "равномерное от … до …"),
};

QString ExactText(double value) {
    std::array<char, 32> buf;
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return QString::fromLatin1(buf.data(), static_cast<int>(end - buf.data()));
}

}  // namespace

// What a running spread shares with its thread: the request, the stop flag, the flights taken
// so far, and, once done, the result.
struct SpreadWindow::Run {
    spread::SpreadRequest request;
    std::atomic<bool> cancel{false};
    std::atomic<std::uint64_t> done{0};
    std::unique_ptr<spread::SpreadResult> result;
    std::vector<FlightSample> unvaried;
    std::vector<std::vector<spread::EnvelopePoint>> points;
    std::vector<spread::ColumnStats> stats;
};

QString SpreadWindow::Figure(double value, const NumberFormat& format) {
    QString text = QString::number(value, 'g', 6);
    text.replace(u'.', QString::fromStdString(format.decimalSeparator));
    text.replace(u'-', QString::fromStdString(format.negativeSign));
    return text;
}

SpreadWindow::SpreadWindow(const LaunchInputs& given, NumberFormat format, QWidget* parent)
    : QWidget(parent, Qt::Window), given_(given), format_(std::move(format)) {
    setObjectName(QStringLiteral("spreadWindow"));
    setWindowTitle(tr("Корвелла — разброс полёта"));
    Build();
    SetGiven(given);
}

SpreadWindow::~SpreadWindow() {
    if (run_) run_->cancel = true;
    future_.waitForFinished();
}

void SpreadWindow::Build() {
    auto* inputs = new QGridLayout;
    for (std::size_t i = 0; i < kLaunchInputs.size(); ++i) {
        InputRow& row = rows_[i];
        const QString column = QString::fromUtf8(kLaunchInputs[i].column);
        row.label = new QLabel(this);
        row.kind = new QComboBox(this);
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
        connect(row.kind, &QComboBox::currentIndexChanged, this, [this] { UpdateRowTexts(); });
        connect(row.a, &QLineEdit::textChanged, this, &SpreadWindow::UpdateCommand);
        connect(row.b, &QLineEdit::textChanged, this, &SpreadWindow::UpdateCommand);
    }

    flights_ = new QLineEdit(QString::number(kDefaultFlights), this);
    flights_->setObjectName(QStringLiteral("flights"));
    seed_ = new QLineEdit(QStringLiteral("1"), this);
    seed_->setObjectName(QStringLiteral("seed"));
    steps_ = new QLineEdit(QString::number(flightlog::kMaxSteps), this);
    steps_->setObjectName(QStringLiteral("steps"));
    for (QLineEdit* edit : {flights_, seed_, steps_}) {
        connect(edit, &QLineEdit::textChanged, this, &SpreadWindow::UpdateCommand);
    }
    auto* counts = new QHBoxLayout;
    counts->addWidget(new QLabel(tr("Полётов N:"), this));
    counts->addWidget(flights_);
    counts->addWidget(new QLabel(tr("Зерно:"), this));
    counts->addWidget(seed_);
    counts->addWidget(new QLabel(tr("Секунд:"), this));
    counts->addWidget(steps_);

    command_ = new QLineEdit(this);
    command_->setObjectName(QStringLiteral("sampleCommand"));
    command_->setReadOnly(true);

    start_ = new QPushButton(tr("Запустить"), this);
    start_->setObjectName(QStringLiteral("start"));
    cancel_ = new QPushButton(tr("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(cancel_, &QPushButton::clicked, this, &SpreadWindow::Cancel);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(start_);
    runRow->addWidget(cancel_);
    runRow->addWidget(progress_, 1);

    quantity_ = new QComboBox(this);
    quantity_->setObjectName(QStringLiteral("quantity"));
    for (const FlightQuantity& q : kFlightQuantities) {
        quantity_->addItem(QCoreApplication::translate("PlotWindow", q.title.data()));
    }
    column_ = new QComboBox(this);
    column_->setObjectName(QStringLiteral("histogramColumn"));
    queryColumn_ = new QComboBox(this);
    queryColumn_->setObjectName(QStringLiteral("queryColumn"));
    for (const std::string_view name : flightlog::kNumericColumns) {
        column_->addItem(QString::fromUtf8(name));
        queryColumn_->addItem(QString::fromUtf8(name));
    }
    column_->setCurrentIndex(7);  // peak_altitude_m
    queryColumn_->setCurrentIndex(7);
    connect(quantity_, &QComboBox::currentIndexChanged, this, &SpreadWindow::DrawEnvelope);
    connect(column_, &QComboBox::currentIndexChanged, this, &SpreadWindow::DrawHistogram);
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(tr("Огибающая:"), this));
    choices->addWidget(quantity_, 1);
    choices->addWidget(new QLabel(tr("Гистограмма:"), this));
    choices->addWidget(column_, 1);

    plot_ = new QCustomPlot(this);
    plot_->setObjectName(QStringLiteral("spreadPlot"));
    plot_->setMinimumSize(420, 420);
    plot_->plotLayout()->clear();
    envelopeRect_ = new QCPAxisRect(plot_);
    histogramRect_ = new QCPAxisRect(plot_);
    plot_->plotLayout()->addElement(0, 0, envelopeRect_);
    plot_->plotLayout()->addElement(1, 0, histogramRect_);
    envelopeRect_->axis(QCPAxis::atBottom)->setLabel(tr("Время, с"));
    histogramRect_->axis(QCPAxis::atLeft)->setLabel(tr("Полётов"));
    plot_->legend = new QCPLegend;
    envelopeRect_->insetLayout()->addElement(plot_->legend, Qt::AlignTop | Qt::AlignRight);
    plot_->legend->setLayer(QStringLiteral("legend"));
    plot_->legend->setVisible(true);
    plot_->legend->setBrush(QColor(255, 255, 255, 210));

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("spreadTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList headers{tr("Столбец"), tr("Число"), tr("Среднее"), tr("СКО"), tr("Мин.")};
    for (const int percent : spread::kTablePercents) {
        headers << tr("%1 % [95 % ДИ]").arg(percent);
    }
    headers << tr("Макс.");
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("stopCounts"));
    counts_->setWordWrap(true);
    counts_->setMinimumHeight(2 * counts_->fontMetrics().lineSpacing() + 4);

    queryCompare_ = new QComboBox(this);
    queryCompare_->setObjectName(QStringLiteral("queryCompare"));
    queryCompare_->addItems({QStringLiteral("≥"), QStringLiteral("≤")});
    queryValue_ = new QLineEdit(this);
    queryValue_->setObjectName(QStringLiteral("queryValue"));
    queryAnswer_ = new QLabel(this);
    queryAnswer_->setObjectName(QStringLiteral("queryAnswer"));
    queryAnswer_->setWordWrap(true);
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
    auto* right = new QVBoxLayout;
    right->addLayout(choices);
    right->addWidget(plot_, 1);
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left, 3);
    whole->addLayout(right, 2);
    resize(1280, 760);

    poll_.setInterval(100);
    connect(&poll_, &QTimer::timeout, this, &SpreadWindow::Poll);
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &SpreadWindow::Finished);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void SpreadWindow::SetGiven(const LaunchInputs& given) {
    given_ = given;
    UpdateRowTexts();
}

void SpreadWindow::UpdateRowTexts() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const InputRow& row = rows_[i];
        row.label->setText(QStringLiteral("%1 (%2)").arg(
            LaunchInputLabel(i), Figure(given_.*kLaunchInputs[i].member, format_)));
        const auto kind = static_cast<SpreadKind>(row.kind->currentIndex());
        row.a->setEnabled(kind != SpreadKind::kFixed);
        row.b->setEnabled(kind == SpreadKind::kUniformBetween);
    }
    UpdateCommand();
}

void SpreadWindow::SetSpread(std::size_t input, SpreadKind kind, const QString& a,
                             const QString& b) {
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

std::optional<spread::SpreadRequest> SpreadWindow::Request(QString& problem) const {
    spread::SpreadRequest request;
    bool ok = false;
    request.flights = flights_->text().trimmed().toULongLong(&ok);
    if (!ok || request.flights < 1 || request.flights > kMaxFlights) {
        problem = tr("N — целое число от 1 до %1").arg(kMaxFlights);
        return std::nullopt;
    }
    request.sample.seed = seed_->text().trimmed().toULongLong(&ok);
    if (!ok) {
        problem = tr("зерно — целое число от 0 до 18446744073709551615");
        return std::nullopt;
    }
    const std::optional<int> steps = flightlog::ParseSteps(steps_->text().trimmed().toStdString());
    if (!steps) {
        problem = tr("секунд — целое число от 0 до %1").arg(flightlog::kMaxSteps);
        return std::nullopt;
    }
    request.sample.flight = {*steps, given_};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const InputRow& row = rows_[i];
        const auto kind = static_cast<SpreadKind>(row.kind->currentIndex());
        if (kind == SpreadKind::kFixed) continue;
        const QString name = LaunchInputLabel(i);
        const std::optional<double> a = ReadFigure(row.a->text());
        const std::optional<double> b =
            kind == SpreadKind::kUniformBetween ? ReadFigure(row.b->text()) : 0.0;
        if (!a || !b || (kind != SpreadKind::kUniformBetween && *a < 0) ||
            (kind == SpreadKind::kUniformBetween && *a > *b)) {
            problem = kind == SpreadKind::kUniformBetween
                          ? tr("%1: два числа, первое не больше второго").arg(name)
                          : tr("%1: неотрицательное число").arg(name);
            return std::nullopt;
        }
        flightlog::Spread spread;
        spread.input = static_cast<int>(i);
        spread.kind = kind == SpreadKind::kNormalPercent || kind == SpreadKind::kNormalUnit
                          ? flightlog::Spread::Kind::kNormal
                          : flightlog::Spread::Kind::kUniform;
        spread.percent = kind == SpreadKind::kNormalPercent || kind == SpreadKind::kUniformPercent;
        spread.a = *a;
        spread.b = *b;
        request.sample.spreads.push_back(spread);
    }
    request.workers = std::max(1, QThread::idealThreadCount() - 1);
    return request;
}

QString SpreadWindow::SampleCommand() const {
    QString problem;
    const std::optional<spread::SpreadRequest> request = Request(problem);
    if (!request) return problem;
    QString text = QStringLiteral("flightlog --sample %1 --seed %2")
                       .arg(request->flights)
                       .arg(request->sample.seed);
    for (const flightlog::Spread& s : request->sample.spreads) {
        text +=
            QStringLiteral(" --vary %1=")
                .arg(QString::fromUtf8(kLaunchInputs[static_cast<std::size_t>(s.input)].column));
        if (s.kind == flightlog::Spread::Kind::kNormal) {
            text += QStringLiteral("normal:") + ExactText(s.a) + (s.percent ? "%" : "");
        } else if (s.percent) {
            text += QStringLiteral("uniform:") + ExactText(s.a) + "%";
        } else {
            text += QStringLiteral("uniform:") + ExactText(s.a) + ":" + ExactText(s.b);
        }
    }
    text += QStringLiteral(" %1").arg(request->sample.flight.steps);
    for (const LaunchInput& input : kLaunchInputs) text += u' ' + ExactText(given_.*input.member);
    return text;
}

void SpreadWindow::UpdateCommand() {
    command_->setText(SampleCommand());
}

bool SpreadWindow::Start() {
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
    points_.clear();
    stats_.clear();
    run_ = std::make_shared<Run>();
    run_->request = std::move(*request);
    progress_->setRange(0, static_cast<int>(run_->request.flights));
    progress_->setValue(0);
    start_->setEnabled(false);
    cancel_->setEnabled(true);
    status_->setText(tr("Полёты начинаются…"));
    clock_.start();
    future_ = QtConcurrent::run([run = run_] {
        const flightlog::FlightRequest& flight = run->request.sample.flight;
        FlyFlight(
            flight.inputs, flight.steps,
            [&](const FlightState& state, double vh) {
                run->unvaried.push_back(SampleAfterStep(state, vh));
            },
            [&](const FlightState& state) { run->unvaried.push_back(LaunchSample(state)); });
        run->result = std::make_unique<spread::SpreadResult>(spread::RunSpread(
            run->request, run->cancel, [&](std::uint64_t done) { run->done = done; }));
        if (run->result->envelope) {
            for (std::size_t q = 0; q < kFlightQuantities.size(); ++q) {
                run->points.push_back(run->result->envelope->Points(q));
            }
        }
        run->stats = run->result->table.Describe(spread::Level{0.95});
    });
    watcher_.setFuture(future_);
    poll_.start();
    return true;
}

void SpreadWindow::Cancel() {
    if (run_) run_->cancel = true;
}

void SpreadWindow::Poll() {
    if (!run_) return;
    const std::uint64_t done = run_->done;
    const std::uint64_t total = run_->request.flights;
    progress_->setValue(static_cast<int>(done));
    QString text = tr("Полётов: %1 из %2").arg(done).arg(total);
    if (done > 0 && done < total) {
        const double left = static_cast<double>(clock_.elapsed()) / 1000 *
                            static_cast<double>(total - done) / static_cast<double>(done);
        text += tr(", осталось около %1 с").arg(static_cast<long long>(std::ceil(left)));
    }
    status_->setText(text);
}

void SpreadWindow::Finished() {
    poll_.stop();
    Poll();
    start_->setEnabled(true);
    cancel_->setEnabled(false);
    if (!run_ || !run_->result) return;
    result_ = std::move(run_->result);
    unvaried_ = std::move(run_->unvaried);
    points_ = std::move(run_->points);
    stats_ = std::move(run_->stats);
    unvariedValues_ = spread::ValuesOf(run_->request.sample.flight.inputs,
                                       flightlog::FlySummary(run_->request.sample.flight));
    const double seconds = static_cast<double>(clock_.elapsed()) / 1000;
    if (result_->cancelled) {
        status_->setText(tr("Отменено: показаны первые %1 полётов из %2")
                             .arg(result_->flown)
                             .arg(run_->request.flights));
    } else {
        status_->setText(
            tr("Готово: %1 полётов за %2 с").arg(result_->flown).arg(Figure(seconds, format_)));
    }
    if (result_->envelope) {
        status_->setText(status_->text() +
                         tr("; огибающая через каждые %1 с").arg(result_->envelope->every()));
    }
    ShowResult();
}

void SpreadWindow::ShowResult() {
    DrawEnvelope();
    DrawHistogram();
    FillTable();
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

void SpreadWindow::DrawEnvelope() {
    for (int i = plot_->graphCount() - 1; i >= 0; --i) {
        if (plot_->graph(i)->keyAxis()->axisRect() == envelopeRect_) plot_->removeGraph(i);
    }
    const int q = quantity_->currentIndex();
    QCPAxis* x = envelopeRect_->axis(QCPAxis::atBottom);
    QCPAxis* y = envelopeRect_->axis(QCPAxis::atLeft);
    y->setLabel(quantity_->currentText());
    if (!result_ || q < 0 || static_cast<std::size_t>(q) >= points_.size()) {
        plot_->replot();
        return;
    }
    const std::vector<spread::EnvelopePoint>& points = points_[static_cast<std::size_t>(q)];
    std::array<QVector<double>, spread::kEnvelopePercents.size()> values;
    QVector<double> keys;
    for (const spread::EnvelopePoint& point : points) {
        if (point.flights == 0) continue;
        keys.push_back(point.time_s);
        for (std::size_t p = 0; p < values.size(); ++p) values[p].push_back(point.values[p]);
    }
    std::array<QCPGraph*, spread::kEnvelopePercents.size()> graphs{};
    for (std::size_t p = 0; p < values.size(); ++p) {
        graphs[p] = plot_->addGraph(x, y);
        graphs[p]->setData(keys, values[p], true);
        graphs[p]->setPen(p == 2 ? QPen(kMedian, 2) : QPen(Qt::NoPen));
        graphs[p]->removeFromLegend();
    }
    // The 5 % line fills to the 95 % one, the 25 % line to the 75 % one.
    graphs[0]->setBrush(kBandOuter);
    graphs[0]->setChannelFillGraph(graphs[4]);
    graphs[1]->setBrush(kBandInner);
    graphs[1]->setChannelFillGraph(graphs[3]);
    graphs[2]->setName(tr("медиана"));
    graphs[2]->addToLegend();
    graphs[0]->setName(tr("5–95 %"));
    graphs[0]->addToLegend();
    graphs[1]->setName(tr("25–75 %"));
    graphs[1]->addToLegend();
    QVector<double> unvariedKeys, unvariedValues;
    for (const FlightSample& sample : unvaried_) {
        unvariedKeys.push_back(sample.time_s);
        unvariedValues.push_back(sample.*kFlightQuantities[static_cast<std::size_t>(q)].member);
    }
    QCPGraph* alone = plot_->addGraph(x, y);
    alone->setData(unvariedKeys, unvariedValues, true);
    alone->setPen(QPen(kUnvaried, 1.5, Qt::DashLine));
    alone->setName(tr("без разброса"));
    bool found = false;
    QCPRange keyRange = graphs[0]->getKeyRange(found);
    QCPRange low = graphs[0]->getValueRange(found);
    QCPRange high = graphs[4]->getValueRange(found);
    const QCPRange own = alone->getValueRange(found);
    x->setRange(keyRange.lower, std::max(keyRange.upper, keyRange.lower + 1));
    const double bottom = std::min({low.lower, high.lower, own.lower});
    const double top = std::max({low.upper, high.upper, own.upper});
    const double margin = std::max((top - bottom) * 0.05, 1e-9 * std::abs(top) + 1e-12);
    y->setRange(bottom - margin, top + margin);
    plot_->replot();
}

void SpreadWindow::DrawHistogram() {
    for (int i = plot_->plottableCount() - 1; i >= 0; --i) {
        QCPAbstractPlottable* plottable = plot_->plottable(i);
        if (plottable->keyAxis()->axisRect() == histogramRect_) plot_->removePlottable(plottable);
    }
    plot_->clearItems();
    const int c = column_->currentIndex();
    QCPAxis* x = histogramRect_->axis(QCPAxis::atBottom);
    QCPAxis* y = histogramRect_->axis(QCPAxis::atLeft);
    x->setLabel(column_->currentText());
    if (!result_ || c < 0) {
        plot_->replot();
        return;
    }
    const std::vector<double>& values = result_->table.Column(static_cast<std::size_t>(c));
    if (values.empty()) {
        plot_->replot();
        return;
    }
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    const double low = *lowest;
    const double high = *highest;
    const int bins = std::clamp(static_cast<int>(std::ceil(std::sqrt(values.size()))), 1, 60);
    // Halved before subtracting, so that values across the whole range of a double do not
    // make the width infinite.
    double width = (high / 2 - low / 2) * 2 / bins;
    if (!(width > 0) || !std::isfinite(width)) width = std::max(std::abs(low) * 0.01, 1e-9);
    QVector<double> keys(bins), counts(bins, 0);
    for (int b = 0; b < bins; ++b) keys[b] = low + (b + 0.5) * width;
    for (const double v : values) {
        const int b = std::clamp(static_cast<int>((v - low) / width), 0, bins - 1);
        counts[b] += 1;
    }
    auto* bars = new QCPBars(x, y);
    bars->setData(keys, counts, true);
    bars->setWidth(width);
    bars->setPen(QPen(kMedian.darker(130)));
    bars->setBrush(kBandInner);
    bars->removeFromLegend();
    const double top = *std::max_element(counts.begin(), counts.end());
    x->setRange(low - width, low + (bins + 1) * width);
    y->setRange(0, top * 1.1 + 1);
    if (const std::optional<double> mark = unvariedValues_[static_cast<std::size_t>(c)]) {
        auto* line = new QCPItemStraightLine(plot_);
        line->setClipAxisRect(histogramRect_);
        line->point1->setAxes(x, y);
        line->point2->setAxes(x, y);
        line->point1->setCoords(*mark, 0);
        line->point2->setCoords(*mark, 1);
        line->setPen(QPen(kUnvaried, 2, Qt::DashLine));
    }
    plot_->replot();
}

void SpreadWindow::FillTable() {
    table_->setRowCount(0);
    if (!result_) return;
    const std::vector<spread::ColumnStats>& stats = stats_;
    table_->setRowCount(static_cast<int>(stats.size()));
    const auto figure = [this](std::optional<double> value) {
        return value ? Figure(*value, format_) : QStringLiteral("—");
    };
    for (std::size_t r = 0; r < stats.size(); ++r) {
        const spread::ColumnStats& s = stats[r];
        QStringList cells{QString::fromUtf8(flightlog::kNumericColumns[r]),
                          QString::number(s.count)};
        if (s.count > 0) {
            cells << figure(s.mean) << figure(s.sd) << figure(s.min);
            for (const spread::Percentile& p : s.percentiles) {
                cells << QStringLiteral("%1 [%2; %3]")
                             .arg(figure(p.value), figure(p.lower), figure(p.upper));
            }
            cells << figure(s.max);
        }
        for (int c = 0; c < cells.size(); ++c) {
            table_->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
        }
    }
    table_->resizeColumnsToContents();
    QStringList stops;
    for (std::size_t s = 0; s < spread::kStopNames.size(); ++s) {
        stops << QStringLiteral("%1 %2")
                     .arg(QString::fromUtf8(spread::kStopNames[s]))
                     .arg(result_->table.StopCount(s));
    }
    counts_->setText(tr("Остановки: %1. Приземлились: %2, не приземлились: %3.")
                         .arg(stops.join(QStringLiteral(", ")))
                         .arg(result_->table.flights() - result_->table.NeverLanded())
                         .arg(result_->table.NeverLanded()));
}

void SpreadWindow::Query(int column, spread::Compare compare, const QString& value) {
    queryColumn_->setCurrentIndex(column);
    queryCompare_->setCurrentIndex(compare == spread::Compare::kAtLeast ? 0 : 1);
    if (queryValue_->text() != value) queryValue_->setText(value);
    if (!result_) {
        queryAnswer_->clear();
        return;
    }
    const std::optional<double> threshold = ReadFigure(value);
    if (!threshold) {
        queryAnswer_->setText(value.trimmed().isEmpty() ? QString() : tr("значение — число"));
        return;
    }
    const std::optional<spread::Probability> p =
        spread::ProbabilityOf(result_->table.Column(static_cast<std::size_t>(column)), compare,
                              *threshold, spread::Level{0.95});
    if (!p) {
        queryAnswer_->setText(tr("у столбца нет значений"));
        return;
    }
    queryAnswer_->setText(tr("Вероятность, что %1 %2 %3: %4 (95 % ДИ %5 … %6), %7 из %8")
                              .arg(queryColumn_->currentText(), queryCompare_->currentText(),
                                   Figure(*threshold, format_), Figure(p->fraction, format_),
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
    result_->table.WriteCsv(csv, spread::Level{0.95});
    if (auto failure = WriteAtomically(path, csv)) return *failure;
    return {};
}

QString SpreadWindow::SaveLinesTo(const QString& path) const {
    if (!result_) return tr("разброс ещё не получен");
    if (auto failure = WriteAtomically(path, result_->summaryLines)) return *failure;
    return {};
}

void SpreadWindow::OpenSave(int what) {
    SaveDialogSetup setup;
    setup.objectName = QStringLiteral("saveSpreadDialog");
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
        ShowSaveFailure(*this, QStringLiteral("saveSpreadError"),
                        tr("Не сохранено в «%1».").arg(QDir::toNativeSeparators(path)), failure);
    });
}

}  // namespace korvella
