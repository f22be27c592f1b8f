// The user's number format as Qt reads it from the environment (LANG, LC_ALL, LC_NUMERIC),
// handed to the toolkit-free readers and log as plain strings. Only QtCore: the window and the
// command-line tool both link it, and neither the core nor the tool needs a widget for it.
#pragma once

#include <QLocale>

#include "readers.h"

namespace korvella {

NumberFormat NumberFormatOf(const QLocale& locale);

}  // namespace korvella
