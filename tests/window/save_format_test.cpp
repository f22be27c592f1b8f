// Which format a save writes, told by the file's name alone: the CSV for a name ending in ".csv"
// in any case, the text otherwise. No window is needed to tell, so none is opened.
#include <QObject>
#include <QString>
#include <QTest>

#include "log_saver.h"

class SaveFormatTest final : public QObject {
    Q_OBJECT

  private slots:
    void theNameChoosesWhatIsSaved_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("csv");
        QTest::newRow("txt") << "flight.txt" << false;
        QTest::newRow("csv") << "flight.csv" << true;
        QTest::newRow("csv in capitals") << "FLIGHT.CSV" << true;
        QTest::newRow("csv in mixed case") << "flight.Csv" << true;
        QTest::newRow("no extension") << "flight" << false;
        QTest::newRow("csv only inside") << "flight.csv.txt" << false;
        QTest::newRow("csv without the point") << "flightcsv" << false;
        QTest::newRow("csv folder") << "data.csv/flight" << false;
    }
    void theNameChoosesWhatIsSaved() {
        QFETCH(QString, name);
        QFETCH(bool, csv);
        QCOMPARE(korvella::SaveFormatFor(name) == korvella::SaveFormat::kCsv, csv);
    }
};

QTEST_GUILESS_MAIN(SaveFormatTest)
#include "save_format_test.moc"
