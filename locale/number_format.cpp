/*
 * Copies a QLocale's decimal point, group separator and both signs into a NumberFormat as
 * std::string, so code outside Qt can use them.
 */
#include "number_format.h"

namespace korvella {

NumberFormat NumberFormatOf(const QLocale& locale) {
    NumberFormat format;
    format.decimalSeparator = locale.decimalPoint().toStdString();
    format.groupSeparator = locale.groupSeparator().toStdString();
    format.negativeSign = locale.negativeSign().toStdString();
    format.positiveSign = locale.positiveSign().toStdString();
    return format;
}

}  // namespace korvella
