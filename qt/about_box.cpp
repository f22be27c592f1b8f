#include "about_box.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <string_view>

#include "korvella_about.h"
#include "translations.h"

namespace korvella {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString AboutText() {
    // Name, version, sentence and licence come from the about-record that --version and the
    // package share. The licence named first is the one the built program is under: QCustomPlot
    // is GPL, and a program linking it can only be passed on under the GPL as a whole
    // (data/copyright says the same for the package).
    return QCoreApplication::translate(
               "AboutBox",
               "<h3>%1 (%2)</h3>"
               "<p>Версия %3</p>"
               "<p>%4</p>"
               "<p><b>Лицензия.</b> Программа в этой сборке связана с библиотекой QCustomPlot и "
               "поэтому распространяется на условиях GNU General Public License версии 3 или "
               "более поздней (%5). Собственные исходные тексты Корвеллы "
               "распространяются по лицензии MIT и могут использоваться отдельно от QCustomPlot. "
               "Программа поставляется без каких-либо гарантий.</p>"
               "<p><b>Благодарности.</b> Окна построены на Qt %6 (The Qt Company, LGPL-3.0), "
               "график — на QCustomPlot (Emanuel Eichhammer, GPL-3.0).</p>")
        .arg(Text(kAbout.nativeName), Text(kAbout.name), Text(kAbout.version),
             Translated("AboutBox", kAbout.nativeSentence), Text(kAbout.licence),
             QLatin1String(qVersion()));
}

}  // namespace

QDialog* OpenAboutBox(QWidget& parent) {
    auto* box = new QDialog(&parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QCoreApplication::translate("AboutBox", "О программе Корвелла"));

    auto* icon = new QLabel(box);
    icon->setPixmap(QPixmap(QStringLiteral(":/icons/korvella-64.png")));
    icon->setAlignment(Qt::AlignTop);

    auto* text = new QLabel(AboutText(), box);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMinimumWidth(420);

    // A QMessageBox would close on any of its buttons; «О Qt» must leave this box open.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
    QPushButton* aboutQt = buttons->addButton(QCoreApplication::translate("AboutBox", "О Qt"),
                                              QDialogButtonBox::ActionRole);
    aboutQt->setObjectName(QStringLiteral("aboutQtButton"));
    QObject::connect(aboutQt, &QPushButton::clicked, box, [box] {
        QMessageBox::aboutQt(box, QCoreApplication::translate("AboutBox", "О Qt"));
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(top);
    layout->addWidget(buttons);

    box->open();
    buttons->button(QDialogButtonBox::Close)->setFocus();
    return box;
}

}  // namespace korvella
