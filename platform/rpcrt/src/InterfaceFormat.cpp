/*
 * Sorts parameters by the direction they travel: the codec uses these two tests to pick what goes
 * into a request and what into a reply. The in-out kinds answer true to both.
 */
#include "rpcrt/InterfaceFormat.h"

namespace rpcrt {

bool IsInput(Param param) {
  switch (param) {
    case Param::InLong:
    case Param::InString:
    case Param::InContext:
    case Param::InOutContext:
    case Param::InOutLong:
    case Param::InBytes:
    case Param::InWideString:
    case Param::InPairs:
    case Param::InLongs:
      return true;
    default:
      return false;
  }
}

bool IsOutput(Param param) {
  switch (param) {
    case Param::OutLong:
    case Param::OutBytes:
    case Param::OutContext:
    case Param::InOutContext:
    case Param::InOutLong:
    case Param::OutHyper:
      return true;
    default:
      return false;
  }
}

}  // namespace rpcrt
