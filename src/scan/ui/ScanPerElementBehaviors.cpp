/*
 * Lists the scan behaviours made per element; the returned view stays valid because the table is
 * static.
 */
#include "scan/ui/ScanPerElementBehaviors.h"

#include "scan/results/ZmBehav_ScanResults.h"

namespace {

constexpr PerElementBehaviorInContext kScanBehaviors[] = {
    {u"ZmBehav_ScanResults", &MakePerElementInContext<ElementOwned<ZmBehav_ScanResults>>},
};

}  // namespace

PerElementBehaviorsInContext ScanPerElementBehaviors() { return kScanBehaviors; }
