#include "rpcrt/InterfaceFormat.h"

namespace rpcrt {

bool IsInput(Param param) {
  return param == Param::InLong || param == Param::InString || param == Param::InContext ||
         param == Param::InOutContext;
}

bool IsOutput(Param param) {
  return param == Param::OutLong || param == Param::OutBytes || param == Param::OutContext ||
         param == Param::InOutContext;
}

}  // namespace rpcrt
