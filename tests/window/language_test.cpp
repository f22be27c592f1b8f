// The window in the language the environment asks for, as the program chooses it: run with
// several environments (LANGUAGE=en, LANGUAGE=de:en, LC_ALL=ru_RU.UTF-8, ...), each naming the
// language it expects. Every caption, title and menu entry is in that one language, Qt's own
// entries of the log's context menu included; the log's header and rows stay as flightlog writes
// them.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "flight_log.h"
#include "form1.h"
#include "form_controls.h"
#include "translations.h"

using korvella::Form1;

namespace {

bool HasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

}  // namespace

class LanguageTest final : public QObject {
    Q_OBJECT

  private:
    bool russian = true;
    std::unique_ptr<Form1> form;

    // Whether `text` is written in the window's language. Russian captions may hold Latin
    // symbols ("k", "Vh0", "CSV"), never whole English words; English ones no Cyrillic.
    bool InLanguage(const QString& text) const {
        if (!russian) return !HasCyrillic(text);
        return HasCyrillic(text) && !text.contains(QRegularExpression(
                                        QStringLiteral("\\b(Undo|Redo|Copy|Paste|Select|Delete)")));
    }

  private slots:
    void initTestCase() {
        const QStringList ui = QLocale::system().uiLanguages();
        const QLocale language = korvella::ChooseLanguage(ui);
        const QString wanted = qEnvironmentVariable("KORVELLA_EXPECT_LANGUAGE");
        QCOMPARE(QLocale::languageToCode(language.language()), wanted);
        russian = language.language() == QLocale::Russian;
        const QStringList missing = korvella::InstallTranslations(*qApp, language);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    }
    void init() {
        form = korvella::support::ShownForm();
        QVERIFY(form);
    }
    void cleanup() { form.reset(); }

    void everyCaptionIsInTheWindowsLanguage() {
        QStringList texts{form->windowTitle()};
        for (const QLabel* label : form->findChildren<QLabel*>()) texts << label->text();
        for (const QPushButton* button : form->findChildren<QPushButton*>()) {
            texts << button->text() << button->accessibleDescription();
        }
        for (const QLineEdit* field : form->findChildren<QLineEdit*>()) {
            texts << field->accessibleName();
        }
        texts << form->findChild<QGroupBox*>(QStringLiteral("Frame1"))->title();
        for (const QAction* action : form->actions()) texts << action->text();
        for (const QString& text : texts) {
            QVERIFY2(!text.isEmpty(), "a caption without text");
            QVERIFY2(InLanguage(text), qPrintable(text));
        }
        const QString start =
            korvella::support::ButtonOf(*form, korvella::support::Command::kStart)->text();
        QCOMPARE(start, russian ? QStringLiteral("Пуск") : QStringLiteral("Start"));
    }

    // Qt's own entries (undo, copy, select all...) speak the window's language, not English
    // beside Russian.
    void theLogsContextMenuSpeaksOneLanguage() {
        const std::unique_ptr<QMenu> menu(form->CreateLogMenu());
        int entries = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            ++entries;
            const QString text = action->text().remove(u'&');
            QVERIFY2(InLanguage(text), qPrintable(text));
        }
        QVERIFY(entries >= 8);
    }

    // The language's file is loaded, Russian's too: it gives the plural forms of the counts,
    // which the Russian source alone cannot.
    void countsTakeTheLanguagesPluralForms() {
        const QString done = QCoreApplication::translate("korvella::SpreadWindow",
                                                         "Готово: %n полётов за %1 с", nullptr, 21);
        QCOMPARE(done, russian ? QStringLiteral("Готово: 21 полёт за %1 с")
                               : QStringLiteral("Done: 21 flights in %1 s"));
    }

    // The log is data: its header and rows are what flightlog prints, in any language.
    void theLogIsTheSameInEveryLanguage() {
        korvella::support::LineFieldOf(*form, korvella::Field::kTickDuration)
            ->setText(QStringLiteral("0"));
        korvella::support::Click(*form, korvella::support::Command::kEnterData);
        korvella::support::Click(*form, korvella::support::Command::kStart);
        QVERIFY(form->runControl().OnTick());
        QCOMPARE(
            korvella::support::LineFieldOf(*form, korvella::Field::kHeader)->text().toStdString(),
            std::string(korvella::kLogHeader));
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
