// The reasons a file laid over the plot is refused: see overlay_reasons.h.
#include "overlay_reasons.h"

namespace korvella {

Reason OverlayReason(OverlayFault fault, std::initializer_list<std::string> values) {
    return Reason(KindOf(fault).words, values);
}

const OverlayFaultKind* OverlayFaultOf(const Reason& reason) {
    for (const OverlayFaultKind& kind : kOverlayFaults) {
        if (reason.kind == &kind.words) return &kind;
    }
    return nullptr;
}

}  // namespace korvella
