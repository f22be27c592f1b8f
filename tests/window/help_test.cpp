// The manual in the program: F1 opens it wherever the focus is, at the page of the main window,
// in the window's language, while the flight runs on; the log's menu offers it beside the About
// box; its search lists the pages that hold a word; links and pictures resolve inside it.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "help_window.h"
#include "translations.h"

using korvella::HelpWindow;
using korvella::RunState;

namespace {

// Returns the first visible HelpWindow among the top-level widgets, or null when none is shown.
// Hidden help windows are passed over, so a test can wait for this to turn non-null after pressing
// F1.
HelpWindow* ShownHelp() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<HelpWindow*>(widget); help != nullptr && help->isVisible()) {
            return help;
        }
    }
    return nullptr;
}

// Finds the page browser by its object name. Callers dereference the result without checking, so
// they rely on every HelpWindow having a child named helpPage.
QTextBrowser* Page(HelpWindow& help) {
    return help.findChild<QTextBrowser*>(QStringLiteral("helpPage"));
}

}  // namespace

// Before each test function and data row, init shows a fresh main window that waits until it is
// active. cleanup closes every help window, visible or not, and then drops the form. Because of
// this, ShownHelp in one test never finds a window opened by the one before.
class HelpTest final : public QObject, private korvella::support::WindowUnderTest {
    Q_OBJECT

  private slots:
    void init() {
        form = korvella::support::ShownForm(korvella::support::Wait::kActive);
        QVERIFY(form);
    }
    void cleanup() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<HelpWindow*>(widget) != nullptr) widget->close();
        }
        form.reset();
    }

    // Each row gives the object name of the widget to focus: a launch field, the log and the start
    // button. F1 must open the same first-flight page from any of them.
    void f1OpensTheFirstFlightsPage_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("a launch field") << "Text3";
        QTest::newRow("the log") << "Text1";
        QTest::newRow("the start button") << "Command1";
    }
    void f1OpensTheFirstFlightsPage() {
        QFETCH(QString, focus);
        // A tick duration of 20 is set before entering data and starting, so the flight is running
        // when F1 is pressed. The check at the end needs a running flight to see new seconds
        // arrive.
        korvella::support::LineFieldOf(*form, korvella::Field::kTickDuration)
            ->setText(QStringLiteral("20"));
        korvella::support::Click(*form, korvella::support::Command::kEnterData);
        korvella::support::Click(*form, korvella::support::Command::kStart);
        auto* focused = form->findChild<QWidget*>(focus);
        QVERIFY(focused != nullptr);
        focused->setFocus();
        // The key is sent to the focused widget, so the test waits until the application reports
        // that widget as focused before pressing F1.
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        QTest::keyClick(focused, Qt::Key_F1);
        QTRY_VERIFY(ShownHelp() != nullptr);
        HelpWindow* help = ShownHelp();
        QCOMPARE(Page(*help)->source().toString(),
                 QStringLiteral("qrc:/manual/ru/first-flight.md"));
        QVERIFY(Page(*help)->toPlainText().startsWith(QStringLiteral("Первый полёт")));
        // The help holds nothing up.
        const std::size_t seconds = form->runControl().history().current().record.seconds().size();
        QTRY_VERIFY(form->runControl().history().current().record.seconds().size() > seconds);
        QCOMPARE(form->runControl().state(), RunState::kRunning);
    }

    // F1 in the companion windows opens their own page.
    void f1InTheCompanionWindowsOpensTheirPage_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<QString>("page");
        QTest::newRow("the plot") << "actionShowPlot"
                                  << "korvella::PlotWindow"
                                  << "plot.md";
        QTest::newRow("the spread") << "actionShowSpread"
                                    << "korvella::SpreadWindow"
                                    << "spread.md";
    }
    void f1InTheCompanionWindowsOpensTheirPage() {
        QFETCH(QString, action);
        QFETCH(QString, windowClass);
        QFETCH(QString, page);
        form->findChild<QAction*>(action)->trigger();
        QWidget* companion = nullptr;
        // The lambda is called inside QTRY_VERIFY, so it runs again on every retry. Windows are
        // matched by their meta-object class name as a string, and when several match, the last
        // visible one is kept.
        QTRY_VERIFY([&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() &&
                    QLatin1String(widget->metaObject()->className()) == windowClass) {
                    companion = widget;
                }
            }
            return companion != nullptr;
        }());
        // F1 goes to the companion only once it is the active window, as a user's key press would.
        companion->activateWindow();
        QTRY_VERIFY(companion->isActiveWindow());
        QTest::keyClick(companion, Qt::Key_F1);
        QTRY_VERIFY(ShownHelp() != nullptr);
        QCOMPARE(Page(*ShownHelp())->source().fileName(), page);
        companion->close();
    }

    void theLogsMenuOffersHelpBeforeAbout() {
        QPlainTextEdit* log = Log();
        // The point is in viewport coordinates. It is mapped to global coordinates for the event's
        // global position.
        const QPoint where(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, where,
                                log->viewport()->mapToGlobal(where));
        QApplication::sendEvent(log->viewport(), &event);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.last()->objectName(), QStringLiteral("actionAbout"));
        // Help must be the next-to-last entry, right before About. Its text is checked in Russian
        // because no translator is installed here.
        QAction* help = actions[actions.size() - 2];
        QCOMPARE(help->objectName(), QStringLiteral("actionHelp"));
        QCOMPARE(help->text(), QStringLiteral("Справка"));
        help->trigger();
        menu->close();
        QTRY_VERIFY(ShownHelp() != nullptr);
    }

    // The search lists the pages holding the word, most hits first; choosing one turns to it.
    void searchFindsThePagesThatHoldAWord() {
        HelpWindow* help = korvella::OpenManual(*form, QStringLiteral("index.md"));
        auto* search = help->findChild<QLineEdit*>(QStringLiteral("helpSearch"));
        auto* pages = help->findChild<QListWidget*>(QStringLiteral("helpPages"));
        // The list is read right after setText with no wait, so the test relies on the search
        // running as soon as the text changes.
        search->setText(QStringLiteral("интервал"));
        QVERIFY(pages->count() > 0);
        QVERIFY(pages->item(0)->text().startsWith(QStringLiteral("Разброс")));
        pages->setCurrentRow(0);
        QCOMPARE(Page(*help)->source().fileName(), QStringLiteral("spread.md"));
        // Choosing the first row opens spread.md and selects the word's first place, which shows
        // up as a selection on the browser's cursor.
        QVERIFY(Page(*help)->textCursor().hasSelection());

        // A word that no page holds leaves a single row with no flags, an entry that cannot be
        // chosen, rather than an empty list. Clearing the text brings the contents back, at least
        // ten pages.
        search->setText(QStringLiteral("ъъънетнигдеъъъ"));
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->item(0)->flags(), Qt::NoItemFlags);
        search->clear();
        QVERIFY(pages->count() >= 10);  // the contents again
    }

    // A relative link goes to its page, and a page's picture is found in the program.
    void linksAndPicturesResolveInside() {
        HelpWindow* help = korvella::OpenManual(*form, QStringLiteral("index.md"));
        QTextBrowser* page = Page(*help);
        // The relative name is resolved against the page's source, qrc:/manual/ru/index.md, so
        // going up two levels reaches qrc:/window.png.
        const QVariant picture = page->loadResource(QTextDocument::ImageResource,
                                                    QUrl(QStringLiteral("../../window.png")));
        QVERIFY(!picture.isNull());
        // A link as the page writes it, resolved against the page as a click resolves it.
        page->setSource(page->source().resolved(QUrl(QStringLiteral("plot.md"))));
        QCOMPARE(page->source().toString(), QStringLiteral("qrc:/manual/ru/plot.md"));
        QVERIFY(page->toPlainText().startsWith(QStringLiteral("График")));
    }

    // In English, the English pages.
    void theManualSpeaksTheWindowsLanguage() {
        // The guard removes and deletes every installed translator when the function returns, even
        // after a failed check. This way the later test functions run on the Russian source texts
        // again.
        const auto russianAgain = qScopeGuard([] {
            for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
                QCoreApplication::removeTranslator(translator);
                delete translator;
            }
        });
        // InstallTranslations returns the files it could not load. An empty list means the English
        // translation is fully in place.
        const QStringList missing = korvella::InstallTranslations(*qApp, QLocale(QLocale::English));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        // The same file name now opens under the en folder, because OpenManual follows the
        // installed language.
        HelpWindow* help = korvella::OpenManual(*form, QStringLiteral("first-flight.md"));
        QCOMPARE(Page(*help)->source().toString(),
                 QStringLiteral("qrc:/manual/en/first-flight.md"));
        QVERIFY(Page(*help)->toPlainText().startsWith(QStringLiteral("The first flight")));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
