// Saves that cannot be completed: the log as text and as CSV, the plot as PNG, SVG and PDF, each
// over an earlier file, once with a file-size limit below the new file's size and once on a
// filesystem that fills up during the write. Every case must report a failure in words and leave
// the earlier file byte for byte.
//
// The file-size limit is set on this process only around the save (SIGXFSZ ignored, so that the
// write fails with EFBIG instead of killing the process) and raised again afterwards. The full
// filesystem is a 64 KiB tmpfs, mounted when the test runs as root and skipped otherwise.
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <memory>

#include "form1.h"
#include "form_controls.h"
#include "log_saver.h"
#include "plot_window.h"

using korvella::Form1;
using korvella::PlotWindow;

namespace {

const QByteArray kEarlier("the earlier file, which a failed save must leave as it was\n");

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Lowers the soft file-size limit for its lifetime. The hard limit stays, so the soft one can
// be raised back without privileges.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved_;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// A 64 KiB tmpfs over a temporary folder, unmounted by its path when the test ends.
class SmallFilesystem {
  public:
    SmallFilesystem() {
        if (geteuid() != 0 || !folder_.isValid()) return;
        mounted_ = QProcess::execute(
                       QStringLiteral("mount"),
                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder_.path()}) == 0;
    }
    ~SmallFilesystem() {
        if (mounted_) QProcess::execute(QStringLiteral("umount"), {folder_.path()});
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    bool RemountReadOnly() const {
        return QProcess::execute(
                   QStringLiteral("mount"),
                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), folder_.path()}) == 0;
    }
    QString path(const QString& name) const { return folder_.filePath(name); }

    // Fills the filesystem to its last byte, then frees `room` bytes of it, so that a write
    // larger than that runs out of space partway.
    bool FillLeaving(qint64 room) const {
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        const qint64 full = filler.size();
        filler.close();
        return full > room && filler.resize(full - room);
    }

  private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

enum class What { kLogText, kLogCsv, kPng, kSvg, kPdf };
enum class Obstacle { kFileSizeLimit, kFullFilesystem, kReadOnlyFilesystem };

}  // namespace

Q_DECLARE_METATYPE(What)
Q_DECLARE_METATYPE(Obstacle)

class SaveFailureTest final : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Form1> form;

    // The reason in words, or an empty string on success.
    QString Save(What what, const QString& path) {
        switch (what) {
            case What::kLogText:
            case What::kLogCsv: {
                auto saving = korvella::SaveLogTo(*form, path);
                saving.waitForFinished();
                return saving.result().value_or(QString());
            }
            case What::kPng:
            case What::kSvg:
            case What::kPdf:
                return form->findChild<PlotWindow*>()->SaveTo(path);
        }
        return QStringLiteral("unknown kind");
    }

  private slots:
    void initTestCase() {
        // The plot window remembers its place and quantity: in a test folder, not the user's.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() {
        form = korvella::support::ShownForm();
        QVERIFY(form);
        // Long enough that every kind of file is larger than the room left for it, short enough
        // that each fits Qt's 16 KiB write buffer, where a failure shows only at the flush. Left
        // running, as a user saves during a flight.
        korvella::support::LineFieldOf(*form, korvella::Field::kTickDuration)
            ->setText(QStringLiteral("0"));
        korvella::support::Click(*form, korvella::support::Command::kEnterData);
        korvella::support::Click(*form, korvella::support::Command::kStart);
        QVERIFY(!korvella::support::Tick(*form, 90).refused);
        form->ShowPlot();
        auto* plot = form->findChild<PlotWindow*>();
        QVERIFY(plot != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(plot));
    }
    void cleanup() { form.reset(); }

    void aFailedSaveKeepsTheEarlierFile_data() {
        QTest::addColumn<What>("what");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Obstacle>("obstacle");
        const struct {
            const char* label;
            What what;
            const char* name;
        } kinds[] = {
            {"log as text", What::kLogText, "flight.txt"},
            {"log as CSV", What::kLogCsv, "flight.csv"},
            {"plot as PNG", What::kPng, "plot.png"},
            {"plot as SVG", What::kSvg, "plot.svg"},
            {"plot as PDF", What::kPdf, "plot.pdf"},
        };
        for (const auto& kind : kinds) {
            QTest::addRow("%s, file-size limit", kind.label)
                << kind.what << QString::fromLatin1(kind.name) << Obstacle::kFileSizeLimit;
            QTest::addRow("%s, full filesystem", kind.label)
                << kind.what << QString::fromLatin1(kind.name) << Obstacle::kFullFilesystem;
            QTest::addRow("%s, read-only filesystem", kind.label)
                << kind.what << QString::fromLatin1(kind.name) << Obstacle::kReadOnlyFilesystem;
        }
    }
    void aFailedSaveKeepsTheEarlierFile() {
        QFETCH(What, what);
        QFETCH(QString, name);
        QFETCH(Obstacle, obstacle);

        // What the save writes when nothing stands in its way, to be sure each case is a real
        // obstacle: larger than the room it gets.
        QTemporaryDir roomy;
        QVERIFY(Save(what, roomy.filePath(name)).isEmpty());
        const qint64 size = QFileInfo(roomy.filePath(name)).size();
        // tmpfs frees whole pages.
        const qint64 room = obstacle == Obstacle::kFileSizeLimit ? 1024 : 4096;
        QVERIFY2(size > room + room / 2, qPrintable(QString::number(size)));

        // The system's own reason, in the C locale's words the test runs in.
        const QString expected =
            obstacle == Obstacle::kFileSizeLimit    ? QStringLiteral("File too large")
            : obstacle == Obstacle::kFullFilesystem ? QStringLiteral("No space left on device")
                                                    : QStringLiteral("Read-only file system");
        const auto expectFailureAndEarlierFile = [&expected](const QString& reason,
                                                             const QString& path) {
            QVERIFY2(!reason.isEmpty(), "the save reported success");
            QCOMPARE(reason, expected);
            QCOMPARE(korvella::support::FileContents(path), kEarlier);
        };
        if (obstacle == Obstacle::kFileSizeLimit) {
            const QString path = roomy.filePath(QStringLiteral("earlier-") + name);
            QVERIFY(Write(path, kEarlier));
            QString reason;
            {
                const FileSizeLimit limit(static_cast<rlim_t>(room));
                reason = Save(what, path);
            }
            expectFailureAndEarlierFile(reason, path);
        } else if (obstacle == Obstacle::kReadOnlyFilesystem) {
            // The file's own permissions allow writing; the file system does not.
            SmallFilesystem small;
            if (!small.mounted()) QSKIP("mounting a small tmpfs needs root");
            const QString path = small.path(name);
            QVERIFY(Write(path, kEarlier));
            QVERIFY(small.RemountReadOnly());
            expectFailureAndEarlierFile(Save(what, path), path);
        } else {
            SmallFilesystem small;
            if (!small.mounted()) QSKIP("mounting a small tmpfs needs root");
            const QString path = small.path(name);
            QVERIFY(Write(path, kEarlier));
            QVERIFY(small.FillLeaving(room));
            expectFailureAndEarlierFile(Save(what, path), path);
            // Nothing left behind: the earlier file and the filler only.
            QCOMPARE(QDir(small.path({})).entryList(QDir::Files | QDir::Hidden).size(), 2);
        }
    }
};

QTEST_MAIN(SaveFailureTest)
#include "save_failure_test.moc"
