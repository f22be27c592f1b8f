// The user's number format as Qt reads it from the environment, handed to the toolkit-free
// readers and log as plain strings.
#pragma once

#include <QLocale>

#include "ui/readers.h"

namespace korvella {

NumberFormat NumberFormatOf(const QLocale& locale);

}  // namespace korvella
