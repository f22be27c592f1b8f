// A reader's reason worded in the window's language: the kind's Russian text through the
// loaded translation (context "Reason"), with its values put in.
#pragma once

#include <QString>

#include "reason.h"

namespace korvella {

QString ReasonText(const Reason& reason);

}  // namespace korvella
