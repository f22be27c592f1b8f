/*
 * Gives a reason's text, empty for an empty reason; otherwise the kind's source translated under
 * "Reason", with its values substituted.
 */
#include "reason_text.h"

#include <QCoreApplication>

namespace korvella {

QString ReasonText(const Reason& reason) {
    if (!reason) return {};
    const QString pattern = QCoreApplication::translate("Reason", reason.kind->source);
    return QString::fromStdString(Substitute(pattern.toStdString(), reason.values));
}

}  // namespace korvella
