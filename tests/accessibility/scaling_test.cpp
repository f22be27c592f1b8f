// The window on a high-density screen: run once per scale factor (QT_SCALE_FACTOR, read by Qt
// when the application starts), it checks that the window and every control keep the places of
// the twips layout in device pixels, that every caption still fits at the fonts of that scale,
// and that the icon has a picture for the screen's pixel ratio. The English runs (LANGUAGE=en)
// check the same for the English captions, at scale 1 too.
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cmath>
#include <memory>

#include "form1.h"
#include "form_controls.h"
#include "translations.h"
// The window's hand-drawn pictures, to tell a picture shown as drawn from one resampled.

using korvella::Form1;

namespace {

// Rounding to whole device pixels at a fractional factor moves an edge by less than this.
constexpr double kDevicePixelTolerance = 1.5;

double ExpectedFactor() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

QRectF ToDevice(const QRect& logical, double ratio) {
    return {logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
            logical.height() * ratio};
}

bool Near(const QRectF& actual, const QRectF& expected) {
    return std::abs(actual.left() - expected.left()) <= kDevicePixelTolerance &&
           std::abs(actual.top() - expected.top()) <= kDevicePixelTolerance &&
           std::abs(actual.right() - expected.right()) <= kDevicePixelTolerance &&
           std::abs(actual.bottom() - expected.bottom()) <= kDevicePixelTolerance;
}

}  // namespace

class ScalingTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;
    double factor = 1.0;
    double ratio = 1.0;

  private slots:
    void initTestCase() {
        // The language the environment asks for, as the program chooses it: the English runs
        // check that every English caption fits the same places.
        const QStringList missing = korvella::InstallTranslations(
            *qApp, korvella::ChooseLanguage(QLocale::system().uiLanguages()));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        factor = ExpectedFactor();
        form = korvella::support::ShownForm();
        QVERIFY(form);
        ratio = form->devicePixelRatio();
        qInfo("scale factor %g, device pixel ratio %g", factor, ratio);
    }
    void cleanupTestCase() { form.reset(); }

    void theScreenRunsAtTheFactor() {
        QVERIFY2(qFuzzyCompare(ratio, factor), qPrintable(QString::number(ratio)));
        QVERIFY(qFuzzyCompare(form->screen()->devicePixelRatio(), factor));
    }

    void theWindowKeepsItsSizeInDevicePixels() {
        const QRectF device = ToDevice(QRect(QPoint(), form->size()), ratio);
        const QRectF expected(0, 0, korvella::kClientWidthTwips * factor / korvella::kTwipsPerPixel,
                              korvella::kClientHeightTwips * factor / korvella::kTwipsPerPixel);
        QVERIFY2(Near(device, expected), qPrintable(korvella::support::Describe(device)));
        // Still fixed at this scale: no room for the user or the platform to resize it.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->minimumSize(), form->size());
        // What the window draws covers exactly that many device pixels.
        const QPixmap drawn = form->grab();
        QCOMPARE(drawn.devicePixelRatio(), ratio);
        QVERIFY2(Near(QRectF(QPointF(), QSizeF(drawn.size())), expected),
                 qPrintable(korvella::support::Describe(QRectF(QPointF(), QSizeF(drawn.size())))));
    }

    // Every control where the layout table puts it, scaled: the frame's controls relative to
    // the frame.
    void controlsKeepTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRectF>("expected");
        for (const korvella::ControlLayout& control : korvella::kForm1Layout) {
            const QString name = korvella::support::NameOf(control);
            QTest::newRow(qPrintable(name)) << name << QString(control.inFrame ? "Frame1" : "Form1")
                                            << korvella::support::PlaceAt(control, factor);
        }
    }
    void controlsKeepTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRectF, expected);
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->devicePixelRatio(), ratio);
        const QRectF device = ToDevice(control->geometry(), ratio);
        QVERIFY2(Near(device, expected),
                 qPrintable(korvella::support::Describe(device) + QStringLiteral(" expected ") +
                            korvella::support::Describe(expected)));
    }

    // Every label and caption shows whole in its place at this scale, wrapped at word
    // boundaries where it needs more than one line, and every opening value in its field, in
    // the window's metrics and at device resolution.
    void textsFitAtThisScale() {
        const QString misfits = korvella::support::TextsThatDoNotFit(*form);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits));
    }

    void theIconHasAPictureForThisScale_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("title bar, 16") << 16;
        QTest::newRow("task switcher, 32") << 32;
    }
    void theIconHasAPictureForThisScale() {
        QFETCH(int, size);
        const QPixmap pixmap = form->windowIcon().pixmap(QSize(size, size), ratio);
        QVERIFY(!pixmap.isNull());
        qInfo("%d px asked at ratio %g: %d x %d device pixels", size, ratio, pixmap.width(),
              pixmap.height());
        // Drawn at the logical size asked for, from the nearest source the icon holds.
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(size, size));
        QVERIFY(pixmap.width() >= size);
        QVERIFY(pixmap.width() <= std::lround(size * ratio));
    }

    // At a whole-number scale every size the desktop asks for has a picture drawn for exactly
    // its device pixels: shown as drawn, neither enlarged from a smaller one nor reduced.
    void theIconIsDrawnForWholeNumberScales_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("title bar, 16") << 16;
        QTest::newRow("task switcher, 32") << 32;
    }
    void theIconIsDrawnForWholeNumberScales() {
        QFETCH(int, size);
        if (!qFuzzyCompare(ratio, std::round(ratio)))
            QSKIP("no picture is drawn for a fractional scale");
        const int device = static_cast<int>(std::lround(size * ratio));
        QString drawn;
        for (const int picture : {16, 32, 64}) {
            const QString source = QStringLiteral(":/icons/korvella-%1.png").arg(picture);
            if (QImage(source).width() == device) drawn = source;
        }
        QVERIFY2(!drawn.isEmpty(), qPrintable(QStringLiteral("no %1 px picture").arg(device)));
        QVERIFY(form->windowIcon().availableSizes().contains(QSize(device, device)));

        const QPixmap pixmap = form->windowIcon().pixmap(QSize(size, size), ratio);
        QCOMPARE(pixmap.size(), QSize(device, device));
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), QSize(size, size));
        QImage expected = QImage(drawn).convertToFormat(QImage::Format_ARGB32);
        expected.setDevicePixelRatio(ratio);
        QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }
};

QTEST_MAIN(ScalingTest)
#include "scaling_test.moc"
