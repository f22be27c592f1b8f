/*
 * Opens Qt's save file dialog without blocking and passes the chosen path to the caller's
 * callback; the dialog deletes itself when closed. The extension added to a typed name follows the
 * chosen filter, starting from the first one. A companion function shows a save failure as a
 * warning box, also without blocking, that deletes itself when closed.
 */
#include "save_dialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "app_settings.h"

namespace korvella {

QFileDialog* OpenSaveDialog(QWidget& parent, const SaveDialogSetup& setup,
                            std::function<void(const QString& path)> save) {
    auto* dialog = new QFileDialog(&parent, setup.title);
    dialog->setObjectName(setup.objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog rather than the desktop's: the same everywhere, and driven by the tests.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QStringList texts;
    for (const SaveFilter& filter : setup.filters) texts.append(filter.text);
    dialog->setNameFilters(texts);
    if (!setup.filters.empty()) dialog->setDefaultSuffix(setup.filters.front().suffix);
    // A name typed without an extension takes that of the chosen kind.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, filters = setup.filters](const QString& chosen) {
                         const auto it = std::ranges::find(filters, chosen, &SaveFilter::text);
                         if (it != filters.end()) dialog->setDefaultSuffix(it->suffix);
                     });
    dialog->setDirectory(LastSaveFolder());
    dialog->selectFile(setup.defaultName);
    // Connecting with `parent` as the context drops the callback if the parent is destroyed before
    // a file is chosen.
    QObject::connect(dialog, &QFileDialog::fileSelected, &parent,
                     [save = std::move(save)](const QString& path) { save(path); });
    dialog->open();
    // Selecting the proposed name in Qt's own name field lets typing replace it; if the field is
    // not found, this step is skipped.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setFocus();
        name->selectAll();
    }
    return dialog;
}

QMessageBox* ShowSaveFailure(QWidget& parent, const QString& objectName, const QString& message,
                             const QString& reason) {
    // The box takes its title from the parent's top-level window.
    auto* box = new QMessageBox(QMessageBox::Warning, parent.window()->windowTitle(), message,
                                QMessageBox::Ok, &parent);
    box->setObjectName(objectName);
    box->setInformativeText(reason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

}  // namespace korvella
