/*
 * Turns the raw kind, direction, path and process id of a question into text numbers, a program
 * name and a yes or no, without keeping any state.
 */
#include "firewall/ui/questions/QuestionTexts.h"

#include "crt/CaseFold.h"

namespace {

// Every other direction value is the other one.
constexpr int32_t kOneDirection = 2;
constexpr DWORD kLastSystemProcessId = 11;

}  // namespace

UINT QuestionTextId(int32_t kind, int32_t direction) {
  const bool oneDirection = direction == kOneDirection;
  switch (kind) {
    case 2:
      return 498;
    case 3:
      return 499;
    case 4:
      return 492;
    case 5:
      return oneDirection ? 500 : 502;
    default:
      return oneDirection ? 497 : 501;
  }
}

UINT DirectionTextId(int32_t direction) { return direction == kOneDirection ? 511 : 512; }

// "C:\Tools\app.exe" gives "app.exe", and "\app" stays whole.
std::u16string ProgramNameOfPath(std::u16string_view path) {
  const size_t slash = path.rfind(u'\\');
  if (slash == std::u16string_view::npos || slash == 0) {
    return std::u16string(path);
  }
  return std::u16string(path.substr(slash + 1));
}

// Ids 1 to 11 count as the system's; 0 and 12 do so only when the path is "System" in any case.
bool IsSystemProcess(DWORD processId, std::u16string_view path) {
  return (processId >= 1 && processId <= kLastSystemProcessId) || crt::EqualsIgnoreAsciiCase(path, u"System");
}
