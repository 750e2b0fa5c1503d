#include "scan/ui/ScanPerElementBehaviors.h"

#include "scan/results/ZmBehav_ScanResults.h"

namespace {

constexpr PerElementBehavior kScanBehaviors[] = {
    {u"ZmBehav_ScanResults", &MakePerElement<ElementOwned<ZmBehav_ScanResults>>},
};

}  // namespace

PerElementBehaviors ScanPerElementBehaviors() { return kScanBehaviors; }
