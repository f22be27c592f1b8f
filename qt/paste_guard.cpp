#include "paste_guard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <memory>

namespace korvella {

namespace {

bool IsLarge(const QString& text) {
    return text.size() > kLargePaste;
}

// What QLineEdit's paste does, without the per-character history: the selection, or nothing at
// the cursor, replaced by `text` cut to the room the field's maximum length leaves.
void ReplaceSelection(QLineEdit& field, const QString& text) {
    const QString old = field.text();
    const bool selected = field.hasSelectedText();
    const qsizetype start = selected ? field.selectionStart() : field.cursorPosition();
    const qsizetype replaced = selected ? field.selectionLength() : 0;
    const qsizetype room = field.maxLength() - (old.size() - replaced);
    const QString pasted = text.left(std::max<qsizetype>(room, 0));
    field.setText(old.left(start) + pasted + old.mid(start + replaced));
    field.setCursorPosition(static_cast<int>(start + pasted.size()));
}

QString ClipboardText(QClipboard::Mode mode) {
    return QApplication::clipboard()->text(mode);
}

// The standard menu's Paste entry. Qt names it from 6.5 on; before, only its shortcut, shown
// after a tab in every language, tells it from the others.
QAction* PasteAction(const QMenu& menu) {
    if (auto* named = menu.findChild<QAction*>(QStringLiteral("edit-paste"))) return named;
    const QString shortcut =
        u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu.actions()) {
        if (action->text().endsWith(shortcut)) return action;
    }
    return nullptr;
}

class PasteGuard final : public QObject {
  public:
    explicit PasteGuard(QLineEdit& field) : QObject(&field), field_(field) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (field_.isReadOnly()) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
                return OnKey(*static_cast<QKeyEvent*>(event));
            case QEvent::ContextMenu:
                return OnContextMenu(*static_cast<QContextMenuEvent*>(event));
            case QEvent::MouseButtonRelease:
                return OnMouseRelease(*static_cast<QMouseEvent*>(event));
            case QEvent::Drop:
                return OnDrop(*static_cast<QDropEvent*>(event));
            default:
                return false;
        }
    }

  private:
    bool OnKey(const QKeyEvent& key) {
        if (!key.matches(QKeySequence::Paste)) return false;
        const QString text = ClipboardText(QClipboard::Clipboard);
        if (!IsLarge(text)) return false;
        ReplaceSelection(field_, text);
        return true;
    }

    // Qt's own menu, whose Paste entry is redirected while the clipboard holds a large text.
    bool OnContextMenu(const QContextMenuEvent& event) {
        if (!IsLarge(ClipboardText(QClipboard::Clipboard))) return false;
        // The menu is ours until it is shown; from then on it deletes itself when closed.
        std::unique_ptr<QMenu> menu(field_.createStandardContextMenu());
        QAction* paste = PasteAction(*menu);
        if (paste == nullptr) return false;
        disconnect(paste, &QAction::triggered, &field_, nullptr);
        connect(paste, &QAction::triggered, this,
                [this] { ReplaceSelection(field_, ClipboardText(QClipboard::Clipboard)); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu.release()->popup(event.globalPos());
        return true;
    }

    // X11's middle click pastes the primary selection at the place clicked, which the press has
    // already moved the cursor to.
    bool OnMouseRelease(const QMouseEvent& mouse) {
        if (mouse.button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection()) {
            return false;
        }
        const QString text = ClipboardText(QClipboard::Selection);
        if (!IsLarge(text)) return false;
        field_.deselect();
        ReplaceSelection(field_, text);
        return true;
    }

    // A text dragged in from elsewhere; a drag within the field moves its own text and is left
    // to QLineEdit.
    bool OnDrop(QDropEvent& drop) {
        if (drop.source() == &field_ || !drop.mimeData()->hasText()) return false;
        const QString text = drop.mimeData()->text();
        if (!IsLarge(text)) return false;
        field_.deselect();
        field_.setCursorPosition(field_.cursorPositionAt(drop.position().toPoint()));
        ReplaceSelection(field_, text);
        drop.acceptProposedAction();
        return true;
    }

    QLineEdit& field_;
};

}  // namespace

void GuardLargePastes(QLineEdit& field) {
    if (!field.inputMask().isEmpty() || field.validator() != nullptr) return;
    field.installEventFilter(new PasteGuard(field));
}

}  // namespace korvella
