// The firewall's applications, as the rule-applied toaster opens them: an application is known when the
// firewall's settings hold its module path under "Applications" by the GUID's text; its name is that path.

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "CallText.h"
#include "EngineStore.h"
#include "SimulatedEngine.h"
#include "SimulatedFirewall.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"

namespace enginesim {
namespace {

class SimulatedApplication final : public Zfw::CZfwApplication {
 public:
  explicit SimulatedApplication(std::u16string path) : path_(std::move(path)) {}
  LPCWSTR Name() const override { return path_.c_str(); }
  LPCWSTR GetModulePathName() const override { return path_.c_str(); }

 private:
  std::u16string path_;
};

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" of the four words in memory order, lower-case, as the registry writes it.
std::string GuidText(DWORD word1, DWORD word2, DWORD word3, DWORD word4) {
  const uint32_t words[] = {word1, word2, word3, word4};
  unsigned char bytes[16];
  for (size_t i = 0; i < 16; ++i) {
    bytes[i] = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
  }
  char text[40];
  std::snprintf(text, sizeof text, "{%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x}", bytes[3],
                bytes[2], bytes[1], bytes[0], bytes[5], bytes[4], bytes[7], bytes[6], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

}  // namespace

Zfw::CZfwApplication* SimulatedFirewall::OpenApplication(DWORD word1, DWORD word2, DWORD word3, DWORD word4) {
  const std::string guid = GuidText(word1, word2, word3, word4);
  Zfw::CZfwApplication* opened = nullptr;
  engine_.Call("Firewall::OpenApplication", guid, [&]() -> DWORD {
    std::string path;
    const DWORD read = ReadSetting(engine_, "zemrocfg://Firewall/Applications/" + guid, path);
    if (read != ERROR_SUCCESS) {
      return read;
    }
    opened = new SimulatedApplication(crt::Utf8ToUtf16(path));
    return ERROR_SUCCESS;
  });
  return opened;
}

void SimulatedFirewall::ReleaseApplication(Zfw::CZfwApplication* application) {
  engine_.Call("Firewall::ReleaseApplication", application != nullptr ? CallText(application->Name()) : "(null)",
               [application]() -> DWORD {
                 delete application;
                 return ERROR_SUCCESS;
               });
}

}  // namespace enginesim
