#include "scan/ui/ScanPerElementBehaviors.h"

#include "scan/ui/BehaviorPlaceholders.h"

namespace {

constexpr PerElementBehavior kScanBehaviors[] = {
    {u"ZmBehav_ScanResults", &MakePerElement<ElementOwned<ZmBehav_ScanResults>>},
};

}  // namespace

PerElementBehaviors ScanPerElementBehaviors() { return kScanBehaviors; }
