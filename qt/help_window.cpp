/*
 * Runs the program's manual window: a searchable list of pages beside a browser that renders the
 * chosen Markdown page from the resources in the translation's folder. The list holds either the
 * contents (the index page's link order, then any other pages) or search hits, and each item
 * carries its page's file name, which is what turns the browser. Every contents listing and search
 * reads the pages again from the resources. OpenManual keeps one window alive at a time and builds
 * another only after the last one was closed and deleted.
 */
#include "help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <vector>

namespace korvella {

namespace {

// A page's title: its first line, less the heading's marks.
QString TitleOf(const QString& text) {
    // The text up to the first line break, with any leading run of '#' and the blanks after it
    // removed: "## First flight\n..." gives "First flight".
    QString first = text.section(QLatin1Char('\n'), 0, 0);
    first.remove(QRegularExpression(QStringLiteral("^#+\\s*")));
    return first.trimmed();
}

// A missing or unreadable page reads as empty text, so it gets an empty title and never counts as
// a search hit.
QString PageText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The pages in the order the contents page lists them, then any it does not.
QStringList PagesInOrder(const QString& folder) {
    // index.md always leads, even when it links to nothing; a page linked twice is listed once, at
    // its first link.
    QStringList pages{QStringLiteral("index.md")};
    const QString index = PageText(folder + QStringLiteral("/index.md"));
    // Matches Markdown link targets made of lowercase letters, digits and hyphens, such as
    // "](first-flight.md)", which captures "first-flight.md"; links with capitals, folders or
    // anchors are not taken from the index.
    const QRegularExpression link(QStringLiteral("\\]\\(([a-z0-9-]+\\.md)\\)"));
    for (auto match = link.globalMatch(index); match.hasNext();) {
        const QString page = match.next().captured(1);
        if (!pages.contains(page)) pages << page;
    }
    for (const QString& page : QDir(folder).entryList({QStringLiteral("*.md")}, QDir::Files)) {
        if (!pages.contains(page)) pages << page;
    }
    return pages;
}

// An item shows a title or a hit count, but ShowPage needs the page's file name, so that name
// rides along under this role.
constexpr int kPageRole = Qt::UserRole;

// The manual's pictures are screenshots up to 1280 pixels wide; the help's page is narrower,
// so a wide one is shown scaled down to a width its page holds rather than cut off at the right.
constexpr int kWidestPicture = 560;

class ManualBrowser : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;

  protected:
    // Only pictures are changed. A 1280×800 screenshot comes back as a 560×350 image, with its
    // aspect kept; a picture that is narrow or cannot be decoded is returned exactly as loaded.
    QVariant loadResource(int type, const QUrl& name) override {
        const QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) return loaded;
        QImage picture;
        if (loaded.canConvert<QByteArray>()) picture.loadFromData(loaded.toByteArray());
        if (picture.isNull() || picture.width() <= kWidestPicture) return loaded;
        return picture.scaledToWidth(kWidestPicture, Qt::SmoothTransformation);
    }
};

}  // namespace

QString HelpWindow::Folder() {
    // The manual's folder is a text of each translation: a language that has a manual names its
    // folder, one that has none keeps the Russian.
    const QString language = QCoreApplication::translate("HelpWindow", "ru");
    const QString folder = QStringLiteral(":/manual/") + language;
    return QDir(folder).exists() ? folder : QStringLiteral(":/manual/ru");
}

// A window of its own even with a parent, so it has its own frame and stays apart from the window
// that opened it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QCoreApplication::translate("HelpWindow", "Справка Корвеллы"));
    // Deleted when closed; the QPointer in OpenManual then turns null, and the next call builds a
    // fresh window.
    setAttribute(Qt::WA_DeleteOnClose);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("helpSearch"));
    search_->setPlaceholderText(QCoreApplication::translate("HelpWindow", "Поиск по справке"));
    search_->setClearButtonEnabled(true);
    pages_ = new QListWidget(this);
    pages_->setObjectName(QStringLiteral("helpPages"));
    browser_ = new ManualBrowser(this);
    browser_->setObjectName(QStringLiteral("helpPage"));
    browser_->setOpenExternalLinks(true);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(search_);
    sideLayout->addWidget(pages_);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(browser_);
    // Only the browser has a stretch factor, so when the window widens the page grows and the list
    // keeps its width.
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);
    resize(960, 640);

    connect(search_, &QLineEdit::textChanged, this, &HelpWindow::Search);
    connect(pages_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // A null item comes when the list is cleared; there is no page to show then.
        if (item == nullptr) return;
        ShowPage(item->data(kPageRole).toString());
        // After the page loads, the search text is found in it, so the first hit on the page is
        // selected.
        if (!search_->text().isEmpty()) browser_->find(search_->text());
    });
    // Ctrl+F finds, as in any reader.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, search_, [this] {
        search_->setFocus();
        search_->selectAll();
    });
    ListContents();
}

void HelpWindow::ShowPage(const QString& page) {
    // For the Russian manual and "spread.md" this is "qrc:/manual/ru/spread.md"; links inside the
    // page resolve against it, which keeps links between pages within the same language.
    browser_->setSource(QUrl(QStringLiteral("qrc") + Folder() + QLatin1Char('/') + page),
                        QTextDocument::MarkdownResource);
}

void HelpWindow::ListContents() {
    // Without the blocker, clearing and refilling the list would fire currentItemChanged and turn
    // the browser to whatever item became current.
    const QSignalBlocker blocker(pages_);
    pages_->clear();
    for (const QString& page : PagesInOrder(Folder())) {
        auto* item = new QListWidgetItem(TitleOf(PageText(Folder() + QLatin1Char('/') + page)));
        item->setData(kPageRole, page);
        pages_->addItem(item);
    }
}

void HelpWindow::Search(const QString& text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        ListContents();
        return;
    }
    struct Hit {
        QString page;
        QString title;
        qsizetype count;
    };
    std::vector<Hit> hits;
    for (const QString& page : PagesInOrder(Folder())) {
        const QString content = PageText(Folder() + QLatin1Char('/') + page);
        // Counts non-overlapping occurrences, ignoring case.
        const qsizetype count = content.count(wanted, Qt::CaseInsensitive);
        if (count > 0) hits.push_back({page, TitleOf(content), count});
    }
    // Stable, so pages with equal counts keep the contents' order: pages a, b and c with 2, 5 and
    // 2 hits are listed b, a, c.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.count > b.count; });
    const QSignalBlocker blocker(pages_);
    pages_->clear();
    for (const Hit& hit : hits) {
        // %n takes an int, so a count beyond INT_MAX is shown as INT_MAX; the count also picks the
        // translation's plural form.
        const int count = static_cast<int>(std::min<qsizetype>(hit.count, INT_MAX));
        auto* item = new QListWidgetItem(
            QCoreApplication::translate("HelpWindow", "%1 (%n совпадений)", nullptr, count)
                .arg(hit.title));
        item->setData(kPageRole, hit.page);
        pages_->addItem(item);
    }
    if (hits.empty()) {
        auto* none =
            new QListWidgetItem(QCoreApplication::translate("HelpWindow", "Ничего не найдено"));
        // With no flags the item cannot be selected, so it never becomes current and never asks
        // for a page.
        none->setFlags(Qt::NoItemFlags);
        pages_->addItem(none);
    }
}

HelpWindow* OpenManual(QWidget& from, const QString& page) {
    // Static, so the window outlives this call and is shared by every caller.
    static QPointer<HelpWindow> window;
    // Parented to the caller's top-level window, not the calling widget itself.
    if (window.isNull()) window = new HelpWindow(from.window());
    window->ShowPage(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace korvella
