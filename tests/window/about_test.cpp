// The About box: it opens from the log's context menu (F1 is the manual's), leaves
// the flight running behind it, names the version CMake gives the build, the licence and the
// libraries, and leads on to Qt's own About box without closing.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "korvella_version.h"

using korvella::Form1;
using korvella::RunState;

namespace {

QDialog* OpenAbout() {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return box != nullptr && box->objectName() == QLatin1String("aboutBox") ? box : nullptr;
}

}  // namespace

class AboutTest final : public QObject, private korvella::support::WindowUnderTest {
    Q_OBJECT

  private:
    void RightClickTheLog() {
        QPlainTextEdit* log = Log();
        const QPoint where(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, where,
                                log->viewport()->mapToGlobal(where));
        QApplication::sendEvent(log->viewport(), &event);
    }

  private slots:
    void init() {
        form = korvella::support::ShownForm(korvella::support::Wait::kActive);
        QVERIFY(form);
    }
    void cleanup() {
        korvella::support::CloseModals();
        form.reset();
    }

    void opens_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("focus");
        QTest::newRow("the log's context menu") << "menu"
                                                << "Text1";
    }
    void opens() {
        QFETCH(QString, way);
        QFETCH(QString, focus);
        // A flight under way, so that the box is seen not to hold it up.
        korvella::support::LineFieldOf(*form, korvella::Field::kTickDuration)
            ->setText(QStringLiteral("20"));
        korvella::support::Click(*form, korvella::support::Command::kEnterData);
        korvella::support::Click(*form, korvella::support::Command::kStart);
        QCOMPARE(form->runControl().state(), RunState::kRunning);

        auto* focused = form->findChild<QWidget*>(focus);
        QVERIFY(focused != nullptr);
        focused->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        if (way == QLatin1String("F1")) {
            QTest::keyClick(focused, Qt::Key_F1);
        } else {
            RightClickTheLog();
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* about = menu->actions().last();
            QCOMPARE(about->text(), QStringLiteral("О программе"));
            about->trigger();
            menu->close();
        }
        QTRY_VERIFY(OpenAbout() != nullptr);
        const QPointer<QDialog> box = OpenAbout();
        QCOMPARE(box->windowTitle(), QStringLiteral("О программе Корвелла"));

        const QString text = box->findChild<QLabel*>(QStringLiteral("aboutText"))->text();
        for (const QString& part : {QStringLiteral("Корвелла (Korvella)"),
                                    QStringLiteral("Версия %1").arg(korvella::kVersion),
                                    QStringLiteral("GPL-3.0-or-later"), QStringLiteral("MIT"),
                                    QStringLiteral("Qt %1").arg(QLatin1String(qVersion())),
                                    QStringLiteral("QCustomPlot")}) {
            QVERIFY2(text.contains(part), qPrintable(part));
        }

        // Non-blocking: the flight goes on with the box open.
        const std::size_t seconds = form->runControl().history().current().record.seconds().size();
        QTRY_VERIFY(form->runControl().history().current().record.seconds().size() > seconds);
        QCOMPARE(form->runControl().state(), RunState::kRunning);

        box->close();
        QTRY_VERIFY(box.isNull());  // deleted on close
    }

    // «О Qt» shows Qt's own box over this one, which stays open behind it.
    void aboutQtFromTheBox() {
        form->findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
        QTRY_VERIFY(OpenAbout() != nullptr);
        QDialog* box = OpenAbout();
        auto* aboutQt = box->findChild<QPushButton*>(QStringLiteral("aboutQtButton"));
        QVERIFY(aboutQt != nullptr);
        QCOMPARE(aboutQt->text(), QStringLiteral("О Qt"));

        // Qt's box runs its own event loop until closed; a timer in that loop closes it once it
        // is there, noting what it showed.
        QString title;
        QString shown;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* qtBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (qtBox == nullptr) return;
            title = qtBox->windowTitle();
            shown = qtBox->text();
            qtBox->close();
        });
        closer.start();
        aboutQt->click();
        closer.stop();
        QCOMPARE(title, QStringLiteral("О Qt"));
        QVERIFY(shown.contains(QLatin1String(qVersion())));
        QCOMPARE(OpenAbout(), box);
    }
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
