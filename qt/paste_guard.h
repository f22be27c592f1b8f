// Large pastes into single-line fields without a per-character undo history. QLineEdit keeps one
// undo step for every character a paste inserts and every selected character it replaces, until
// the text is next set as a whole: a 1 MB paste over a 1 MB text keeps about 30 MB for the
// window's life, and each further one adds as much. A paste of more than kLargePaste characters
// is applied instead as one new text: it records nothing, drops the field's earlier undo steps
// (as setting the text always does) and cannot itself be undone; ordinary edits keep their undo.
//
//   Ctrl+V / Shift+Insert, the context menu's Paste, a middle click, a drop
//   -> more than kLargePaste characters ? the selection replaced through setText : QLineEdit's own
#pragma once

#include <QtGlobal>

class QLineEdit;

namespace korvella {

// Far beyond any number or header a field holds, small enough that the undo steps of one paste
// stay under a megabyte.
inline constexpr qsizetype kLargePaste = 10'000;

// Watches `field` for pastes larger than kLargePaste; fields with an input mask or validator
// are left to QLineEdit, which must see every character.
void GuardLargePastes(QLineEdit& field);

}  // namespace korvella
