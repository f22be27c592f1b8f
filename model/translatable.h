// Marks a text of a core table that the windows show translated: it stands for the text itself,
// and the translation tool (lupdate, told to read it as QT_TRANSLATE_NOOP) collects it with its
// context.
#pragma once

#define KORVELLA_TRANSLATE_NOOP(context, text) text
