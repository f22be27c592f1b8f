// Not a test: renders the manual in the program as a user opens it, for looking at: F1 in the main
// window in Russian (help-ru.png) and in English (help-en.png), F1 in the spread window
// (help-spread.png), and a search in the help with its first page chosen (help-search.png), each
// the help window grabbed to PNG.
//   help_screenshot FOLDER
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

#include "form1.h"
#include "form_controls.h"
#include "help_window.h"
#include "translations.h"

namespace {

korvella::HelpWindow* ShownHelp() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* help = qobject_cast<korvella::HelpWindow*>(widget);
            help != nullptr && help->isVisible()) {
            return help;
        }
    }
    return nullptr;
}

void CloseHelp() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<korvella::HelpWindow*>(widget) != nullptr) widget->close();
    }
}

bool Language(QApplication& app, const QLocale& locale) {
    for (QTranslator* translator : app.findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    return korvella::InstallTranslations(app, locale).isEmpty();
}

// F1 pressed in `where`, and the help it opens grabbed once its page is laid out.
bool F1(QWidget& where, const QString& file) {
    where.activateWindow();
    if (!QTest::qWaitFor([&] { return where.isActiveWindow(); })) return false;
    QTest::keyClick(&where, Qt::Key_F1);
    if (!QTest::qWaitFor([] { return ShownHelp() != nullptr; })) return false;
    korvella::HelpWindow* help = ShownHelp();
    help->resize(900, 640);
    if (!QTest::qWaitForWindowExposed(help)) return false;
    QTest::qWait(0);
    return help->grab().save(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    if (!Language(app, QLocale(QLocale::Russian, QLocale::Russia))) return 1;
    {
        auto form = korvella::support::ShownForm(korvella::support::Wait::kActive);
        if (!form || !F1(*form, folder.filePath(QStringLiteral("help-ru.png")))) return 1;

        // A search: the pages that hold the word, most hits first, the first one open.
        auto* search = ShownHelp()->findChild<QLineEdit*>(QStringLiteral("helpSearch"));
        if (search == nullptr) return 1;
        search->setFocus();
        // As typed: QTest types ASCII only, and the search follows every change of the text.
        search->setText(QStringLiteral("Уилсон"));
        // The first page found, chosen as a click would, turns to the word's first place.
        auto* pages = ShownHelp()->findChild<QListWidget*>(QStringLiteral("helpPages"));
        if (pages == nullptr || pages->count() == 0) return 1;
        pages->setCurrentRow(0);
        QTest::qWait(0);
        if (!ShownHelp()->grab().save(folder.filePath(QStringLiteral("help-search.png")))) return 1;
        CloseHelp();

        form->findChild<QAction*>(QStringLiteral("actionShowSpread"))->trigger();
        QWidget* spread = nullptr;
        if (!QTest::qWaitFor([&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) ==
                                                   QLatin1String("korvella::SpreadWindow")) {
                        spread = widget;
                    }
                }
                return spread != nullptr;
            })) {
            return 1;
        }
        if (!F1(*spread, folder.filePath(QStringLiteral("help-spread.png")))) return 1;
        CloseHelp();
        spread->close();
    }

    if (!Language(app, QLocale(QLocale::English))) return 1;
    auto form = korvella::support::ShownForm(korvella::support::Wait::kActive);
    if (!form || !F1(*form, folder.filePath(QStringLiteral("help-en.png")))) return 1;
    // The flightlog page's markers of tested recipes and generated parts are for the sources
    // only; the help must not show them.
    ShownHelp()->ShowPage(QStringLiteral("flightlog.md"));
    auto* page = ShownHelp()->findChild<QTextBrowser*>(QStringLiteral("helpPage"));
    if (page == nullptr || page->toPlainText().contains(QStringLiteral("<!--"))) return 1;
    CloseHelp();
    return 0;
}
