// The window's own table of controls against the core's table of launch inputs: the six launch
// fields, in order, carry the core's labels and open with its default texts, so that the window,
// flightlog's defaults and the summary's columns cannot drift apart.
#include <QTest>
#include <algorithm>
#include <string>
#include <string_view>

#include "form1.h"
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
        QCOMPARE(std::string(fieldRow->text), korvella::DefaultText(wanted));
        QCOMPARE(labelRow->text, wanted.label);
        QCOMPARE(labelRow->buddy, std::string_view(field.toStdString()));
    }
};

QTEST_APPLESS_MAIN(LayoutTableTest)
#include "layout_table_test.moc"
