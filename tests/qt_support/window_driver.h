// Drives the real window as a user does, for the robustness suites: reaches its controls through
// the fixture's lookups, types or pastes text into a field, clicks buttons, and asks whether the
// event loop still answers.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>

#include "form1.h"
#include "form_controls.h"
#include "number_format.h"

namespace korvella::robustness {

// How a text reaches a field.
enum class Entry : int {
    kTyped,   // key by key, as a keyboard or an input method delivers it
    kPasted,  // through the clipboard with the paste shortcut
};

inline NumberFormat EnglishFormat() {
    return NumberFormatOf(QLocale(QLocale::English, QLocale::UnitedStates));
}
inline NumberFormat RussianFormat() {
    return NumberFormatOf(QLocale(QLocale::Russian, QLocale::Russia));
}

class WindowDriver {
  public:
    explicit WindowDriver(NumberFormat format) : form_(std::make_unique<Form1>(std::move(format))) {
        form_->show();
    }

    bool Exposed() { return QTest::qWaitForWindowExposed(form_.get()); }

    Form1& form() { return *form_; }
    RunControl& control() { return form_->runControl(); }

    QPlainTextEdit* Log() { return support::LogOf(*form_); }
    QLineEdit* Edit(Field field) { return support::LineFieldOf(*form_, field); }
    QPushButton* Button(support::Command command) { return support::ButtonOf(*form_, command); }
    QTimer* Timer() { return support::ControlNamed<QTimer>(*form_, QStringLiteral("Timer1")); }

    void Click(support::Command command) { support::Click(*form_, command); }
    // The log as the run control reads it: CR LF after every row.
    std::string LogText() const { return form_->FieldText(Field::kLog); }
    std::string Header() const { return form_->FieldText(Field::kHeader); }

    // Replaces the field's whole text, as a user selects all and then types or pastes.
    static void Enter(QLineEdit* field, const QString& text, Entry entry) {
        QTest::keySequence(field, QKeySequence::SelectAll);
        if (entry == Entry::kPasted) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(field, QKeySequence::Paste);
            return;
        }
        QTest::keyClick(field, Qt::Key_Backspace);
        Type(field, text);
    }

    // One key event per character. Keys that carry no text (Return, Escape) are pressed as
    // those keys; characters beyond ASCII, surrogate pairs included, arrive as the text of one
    // key event each, the way an input method or a foreign layout sends them.
    static void Type(QWidget* widget, const QString& text) {
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype length =
                text[i].isHighSurrogate() && i + 1 < text.size() ? qsizetype{2} : qsizetype{1};
            const QString character = text.mid(i, length);
            i += length;
            const char16_t code = character[0].unicode();
            if (code == u'\r') {
                QTest::keyClick(widget, Qt::Key_Return);
            } else if (code == 0x1b) {
                QTest::keyClick(widget, Qt::Key_Escape);
            } else if (code >= 0x20 && code < 0x7f) {
                QTest::keyClick(widget, static_cast<char>(code));
            } else {
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, character,
                                    Qt::NoModifier);
            }
        }
    }

    // True once a zero-delay timer has had its turn: the event loop is neither stuck nor gone.
    bool EventLoopResponds() {
        bool answered = false;
        QTimer::singleShot(0, form_.get(), [&answered] { answered = true; });
        return QTest::qWaitFor([&answered] { return answered; }, 10000);
    }

  private:
    std::unique_ptr<Form1> form_;
};

}  // namespace korvella::robustness
