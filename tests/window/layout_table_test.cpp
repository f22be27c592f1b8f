// The window's own table of controls against the core's table of launch inputs: the six launch
// fields, in order, carry the core's labels and open with its default texts, so that the window,
// flightlog's defaults and the summary's columns cannot drift apart; and the texts a user sees in
// those fields, written out here as the user reads them.
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <string>
#include <string_view>

#include "form1.h"
#include "form_controls.h"
#include "launch_inputs.h"

using korvella::ControlLayout;

class LayoutTableTest final : public QObject {
    Q_OBJECT

  private slots:
    void launchFieldsFollowTheInputsTable_data() {
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        const char* const fields[] = {"Text3", "Text4", "Text5", "Text6", "Text7", "Text8"};
        const char* const labels[] = {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"};
        for (std::size_t i = 0; i < korvella::kLaunchInputs.size(); ++i) {
            const std::string_view column = korvella::kLaunchInputs[i].column;
            QTest::newRow(std::string(column).c_str())
                << static_cast<int>(i) << QString::fromLatin1(fields[i])
                << QString::fromLatin1(labels[i]);
        }
    }
    void launchFieldsFollowTheInputsTable() {
        QFETCH(int, input);
        QFETCH(QString, field);
        QFETCH(QString, label);
        const auto& wanted = korvella::kLaunchInputs[static_cast<std::size_t>(input)];
        const auto named = [](const QString& name) {
            return std::ranges::find_if(korvella::kForm1Layout, [&name](const ControlLayout& c) {
                return QString::fromUtf8(c.name.data(), static_cast<qsizetype>(c.name.size())) ==
                       name;
            });
        };
        const auto fieldRow = named(field);
        const auto labelRow = named(label);
        QVERIFY(fieldRow != korvella::kForm1Layout.end());
        QVERIFY(labelRow != korvella::kForm1Layout.end());
        QVERIFY(fieldRow->field ==
                korvella::kLaunchInputFields[static_cast<std::size_t>(input)].field);
        QCOMPARE(korvella::OpeningText(*fieldRow), korvella::DefaultText(wanted));
        QCOMPARE(labelRow->text, wanted.label);
        QCOMPARE(labelRow->buddy, std::string_view(field.toStdString()));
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
