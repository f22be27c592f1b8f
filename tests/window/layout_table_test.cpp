// The window's own table of controls against the core's table of launch inputs: each input's
// field and the label beside it are found through the input, and the field opens with the core's
// default text, so that the window, flightlog's defaults and the summary's columns cannot drift
// apart; and the labels and texts a user sees there, written out here as the user reads them.
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <iterator>
#include <string>
#include <string_view>

#include "form1.h"
#include "form_controls.h"
#include "form_fixture.h"
#include "launch_inputs.h"

using korvella::ControlLayout;

class LayoutTableTest final : public QObject {
    Q_OBJECT

  private slots:
    // Written out as the user reads them: which field and which label stand for each input of
    // the core's table, found in the layout through the input alone.
    void launchFieldsFollowTheInputsTable_data() {
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("labelText");
        const char* const fields[] = {"Text3", "Text4", "Text5", "Text6", "Text7", "Text8"};
        const char* const labels[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
        const char* const texts[] = {"Объем шара, м3",    "Потеря газа, г/м2 с", "Масса зонда, г",
                                     "Масса оболочки, г", "k, м/с за грамм",     "Vh0, м/с"};
        QCOMPARE(static_cast<int>(korvella::kLaunchInputs.size()),
                 static_cast<int>(std::size(fields)));
        for (std::size_t i = 0; i < korvella::kLaunchInputs.size(); ++i) {
            const std::string_view column = korvella::kLaunchInputs[i].column;
            QTest::newRow(std::string(column).c_str())
                << static_cast<int>(i) << QString::fromLatin1(fields[i])
                << QString::fromLatin1(labels[i]) << QString::fromUtf8(texts[i]);
        }
    }
    void launchFieldsFollowTheInputsTable() {
        QFETCH(int, input);
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, labelText);
        const auto index = static_cast<std::size_t>(input);
        const ControlLayout& fieldRow = korvella::support::LayoutOf(korvella::LaunchField(index));
        QCOMPARE(korvella::support::NameOf(fieldRow), field);
        QCOMPARE(korvella::OpeningText(fieldRow),
                 korvella::DefaultText(korvella::kLaunchInputs[index]));
        const ControlLayout& labelRow = korvella::support::LayoutNamed(label);
        QCOMPARE(QString::fromUtf8(labelRow.buddy), field);
        QCOMPARE(QString::fromUtf8(labelRow.text), labelText);
        QCOMPARE(korvella::LaunchInputLabel(index), labelText);
    }

    // The literals on purpose: every other test takes the defaults from the launch inputs' table,
    // so a changed default there would pass them all; this is where the window's opening texts
    // are pinned down as the user reads them.
    void windowOpensWithTheClassicDefaultTexts() {
        const korvella::Form1 form(korvella::NumberFormat{});
        QStringList shown;
        for (const korvella::LaunchInputField& input : korvella::kLaunchInputFields) {
            shown << korvella::support::LineFieldOf(form, input.field)->text();
        }
        QCOMPARE(shown, QStringList({"0.025", "0.00138", "20", "7", "0.25", "2"}));
    }
};

QTEST_MAIN(LayoutTableTest)
#include "layout_table_test.moc"
