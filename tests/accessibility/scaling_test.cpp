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

constexpr double kTwipsPerPixelAt96Dpi = 15.0;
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

QRectF TwipsToDevice(int left, int top, int width, int height, double factor) {
    const double scale = factor / kTwipsPerPixelAt96Dpi;
    return {left * scale, top * scale, width * scale, height * scale};
}

bool Near(const QRectF& actual, const QRectF& expected) {
    return std::abs(actual.left() - expected.left()) <= kDevicePixelTolerance &&
           std::abs(actual.top() - expected.top()) <= kDevicePixelTolerance &&
           std::abs(actual.right() - expected.right()) <= kDevicePixelTolerance &&
           std::abs(actual.bottom() - expected.bottom()) <= kDevicePixelTolerance;
}

QString Describe(const QRectF& rect) {
    return QStringLiteral("(%1, %2 %3 x %4)")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// The font as the glyph rasteriser meets it at this scale: the same face, in device pixels.
QFont AtDeviceResolution(QFont font, double ratio) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * ratio)));
    } else {
        font.setPointSizeF(font.pointSizeF() * ratio);
    }
    return font;
}

}  // namespace

class ScalingTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;
    double factor = 1.0;
    double ratio = 1.0;

    // Checks that `text` laid out with `flags` fits `place`, both with the widget's own
    // metrics and with the face at device resolution in the place in device pixels.
    void VerifyFits(const QWidget* widget, const QRect& place, int flags, const QString& text) {
        const QRectF logicalNeed =
            QFontMetricsF(widget->font()).boundingRect(QRectF(place), flags, text);
        QVERIFY2(
            QRectF(place).contains(logicalNeed),
            qPrintable(widget->objectName() + QStringLiteral(": needs ") + Describe(logicalNeed) +
                       QStringLiteral(" in ") + Describe(QRectF(place))));
        const QRectF devicePlace = ToDevice(place, ratio);
        const QRectF deviceNeed = QFontMetricsF(AtDeviceResolution(widget->font(), ratio))
                                      .boundingRect(devicePlace, flags, text);
        QVERIFY2(
            devicePlace.contains(deviceNeed),
            qPrintable(widget->objectName() + QStringLiteral(": needs ") + Describe(deviceNeed) +
                       QStringLiteral(" device pixels in ") + Describe(devicePlace)));
    }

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
        const QRectF expected = TwipsToDevice(0, 0, 14925, 7665, factor);
        QVERIFY2(Near(device, expected), qPrintable(Describe(device)));
        // Still fixed at this scale: no room for the user or the platform to resize it.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QCOMPARE(form->minimumSize(), form->size());
        // What the window draws covers exactly that many device pixels.
        const QPixmap drawn = form->grab();
        QCOMPARE(drawn.devicePixelRatio(), ratio);
        QVERIFY2(Near(QRectF(QPointF(), QSizeF(drawn.size())), expected),
                 qPrintable(Describe(QRectF(QPointF(), QSizeF(drawn.size())))));
    }

    void controlsKeepTheirPlaces_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // Twips; the frame's controls relative to the frame.
        QTest::newRow("Frame1") << "Frame1"
                                << "Form1" << 600 << 240 << 11415 << 1815;
        QTest::newRow("Label1") << "Label1"
                                << "Frame1" << 240 << 360 << 1455 << 255;
        QTest::newRow("Text3") << "Text3"
                               << "Frame1" << 2040 << 360 << 735 << 285;
        QTest::newRow("Label2") << "Label2"
                                << "Frame1" << 240 << 720 << 1575 << 255;
        QTest::newRow("Text4") << "Text4"
                               << "Frame1" << 2040 << 720 << 735 << 285;
        QTest::newRow("Label3") << "Label3"
                                << "Frame1" << 240 << 1080 << 1335 << 255;
        QTest::newRow("Text5") << "Text5"
                               << "Frame1" << 2040 << 1080 << 855 << 285;
        QTest::newRow("Label4") << "Label4"
                                << "Frame1" << 240 << 1440 << 1455 << 255;
        QTest::newRow("Text6") << "Text6"
                               << "Frame1" << 2040 << 1440 << 855 << 285;
        QTest::newRow("Label5") << "Label5"
                                << "Frame1" << 3360 << 360 << 1455 << 255;
        QTest::newRow("Text7") << "Text7"
                               << "Frame1" << 5040 << 360 << 855 << 285;
        QTest::newRow("Label6") << "Label6"
                                << "Frame1" << 3360 << 720 << 1215 << 255;
        QTest::newRow("Text8") << "Text8"
                               << "Frame1" << 5040 << 720 << 855 << 285;
        QTest::newRow("Command3") << "Command3"
                                  << "Frame1" << 6720 << 360 << 1815 << 1215;
        QTest::newRow("Label7") << "Label7"
                                << "Form1" << 12240 << 240 << 1335 << 375;
        QTest::newRow("Text2") << "Text2"
                               << "Form1" << 12240 << 720 << 1095 << 285;
        QTest::newRow("Command1") << "Command1"
                                  << "Form1" << 12240 << 1200 << 855 << 495;
        QTest::newRow("Command2") << "Command2"
                                  << "Form1" << 13200 << 1200 << 735 << 495;
        QTest::newRow("Text9") << "Text9"
                               << "Form1" << 720 << 2280 << 13215 << 285;
        QTest::newRow("Text1") << "Text1"
                               << "Form1" << 720 << 2760 << 13215 << 4095;
    }
    void controlsKeepTheirPlaces() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        auto* control = form->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        QCOMPARE(control->devicePixelRatio(), ratio);
        const QRectF device = ToDevice(control->geometry(), ratio);
        const QRectF expected = TwipsToDevice(left, top, width, height, factor);
        QVERIFY2(Near(device, expected),
                 qPrintable(Describe(device) + QStringLiteral(" expected ") + Describe(expected)));
    }

    // Every label and caption shows whole in its place at this scale, wrapped at word
    // boundaries where it needs more than one line, and every opening value in its field.
    void textsFitAtThisScale() {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            VerifyFits(label, label->contentsRect(), Qt::TextWordWrap | label->alignment(),
                       label->text());
        }
        for (QPushButton* button : form->findChildren<QPushButton*>()) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect place =
                button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            VerifyFits(button, place, Qt::AlignCenter | Qt::TextWordWrap, button->text());
        }
        for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
            if (edit->text().isEmpty()) continue;
            VerifyFits(edit, edit->contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, edit->text());
        }
        auto* frame = form->findChild<QGroupBox*>(QStringLiteral("Frame1"));
        VerifyFits(frame, frame->contentsRect(), Qt::AlignLeft | Qt::AlignTop, frame->title());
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
