// Starts an application object in the prefix given as the first argument. Prints the message boxes the
// process recorded when it has to end, and "bound" when the engine was found.

#include <cstdio>
#include <filesystem>

#include "app/base/runtime/HtmlayoutModulePath.h"
#include "crt/Utf.h"
#include "htmlui/EngineProbe.h"
#include "htmlui/ZmApp.h"
#include "machine/Prefix.h"
#include "win32/Recorders.h"

namespace {

void PrintRecordedMessageBoxes(std::u16string_view) {
  for (const win32::MessageBoxCall& box : win32::RecordedMessageBoxes()) {
    std::printf("box owner=%p caption=[%s] type=0x%x text=[%s]\n", static_cast<void*>(box.owner),
                crt::Utf16ToUtf8(box.caption).c_str(), box.type, crt::Utf16ToUtf8(box.text).c_str());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: htmlui_probe_program PREFIX\n");
    return 2;
  }
  machine::SetPrefixRoot(std::filesystem::path(argv[1]));
  htmlui::SetFatalMessageObserver(&PrintRecordedMessageBoxes);
  ZmApp application(InitHtmlayoutModulePath());
  std::printf("bound\n");
  return 0;
}
