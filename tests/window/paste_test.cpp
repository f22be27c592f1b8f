// Pastes into the window's single-line fields: the keys and the context menu land the text where
// QLineEdit would, with one change; a small paste keeps its undo step, a large one records none
// (its memory is measured by bench/paste_memory).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "form1.h"
#include "form_controls.h"
#include "paste_guard.h"

using korvella::Form1;

// Each test gets a freshly shown window in init and drops it in cleanup, so no text, selection or
// undo history carries over from one row to the next.
class PasteTest final : public QObject, private korvella::support::WindowUnderTest {
    Q_OBJECT

  private:
    QLineEdit* Volume() { return Edit(korvella::Field::kVolume); }

  private slots:
    void init() {
        // Waits until the window is active, so the focus set in each test and the key clicks reach
        // the field.
        form = korvella::support::ShownForm(korvella::support::Wait::kActive);
        QVERIFY(form);
    }
    void cleanup() {
        // A failed check can return before the context menu is closed; closing any popup here
        // keeps the next test from starting with a menu open.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        form.reset();
    }

    void aPasteLandsWhereQLineEditPutsIt_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("size");
        // The smallest size that counts as large, since the test compares with size > kLargePaste.
        const int large = static_cast<int>(korvella::kLargePaste) + 1;
        const int megabyte = 1 << 20;
        for (const char* route : {"Ctrl+V", "Shift+Insert", "context menu"}) {
            QTest::addRow("%s, 12 characters", route) << route << 12;
            QTest::addRow("%s, just too large", route) << route << large;
            QTest::addRow("%s, a megabyte", route) << route << megabyte;
        }
    }
    void aPasteLandsWhereQLineEditPutsIt() {
        QFETCH(QString, route);
        QFETCH(int, size);
        const bool large = size > korvella::kLargePaste;
        QString pasted(size, u'7');
        // Every size is at least 12, so the two brackets never overwrite each other.
        pasted[0] = u'[';  // the ends show where the text went
        pasted[size - 1] = u']';
        QApplication::clipboard()->setText(pasted);
        QLineEdit* field = Volume();
        field->setFocus();
        // Replaces the two characters after "0.", so a 12-character paste gives "0.[" + ten sevens
        // + "]5", 15 characters, with the cursor at 14.
        field->setSelection(2, 2);  // "0.[02]5"
        QSignalSpy changes(field, &QLineEdit::textChanged);

        const QString expected = QStringLiteral("0.") + pasted + QStringLiteral("5");
        const int cursor = 2 + size;
        if (route == "Ctrl+V") {
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else if (route == "Shift+Insert") {
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            const QPoint where = field->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, where, field->mapToGlobal(where));
            QApplication::sendEvent(field, &event);
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* paste = nullptr;
            for (QAction* action : menu->actions()) {
                // Matched by prefix, because the entry's text may carry its shortcut after the
                // label.
                if (action->text().startsWith(QStringLiteral("&Paste"))) paste = action;
            }
            QVERIFY(paste != nullptr);
            paste->trigger();
            // Triggering the action does not close the menu by itself.
            menu->close();
        }

        // Lengths are compared first, so a mismatch reports two numbers.
        QCOMPARE(field->text().size(), expected.size());
        QVERIFY(field->text() == expected);  // no megabyte dumps on failure
        QCOMPARE(field->cursorPosition(), cursor);
        // The whole paste arrives as one change, whatever its size.
        QCOMPARE(changes.count(), 1);
        // The bound itself: a large paste leaves no per-character undo steps behind.
        QCOMPARE(field->isUndoAvailable(), !large);
        if (!large) {
            field->undo();
            // One undo takes the field straight back to its default text.
            QCOMPARE(field->text(), korvella::support::DefaultTextOf(korvella::Field::kVolume));
        }
    }

    // Typing after a large paste is undone as usual.
    void undoWorksAgainAfterALargePaste() {
        // Twice the bound: every row here is large, and it replaces the whole selected field.
        QApplication::clipboard()->setText(QString(korvella::kLargePaste * 2, u'1'));
        QLineEdit* field = Volume();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(field, "23");
        QVERIFY(field->text().endsWith(QStringLiteral("23")));
        // Only the typed "23" is undone, because the large paste itself left no undo step behind.
        field->undo();
        QCOMPARE(field->text(), QString(korvella::kLargePaste * 2, u'1'));
    }
};

QTEST_MAIN(PasteTest)
#include "paste_test.moc"
