/*
 * Lays out a program folder and a data folder under a temporary root and copies the given engine
 * module in as HTMLayout.dll, whatever the source file is called.
 */
#include "htmlui/testing/EnginePrefix.h"

namespace htmlui::testing {

EnginePrefix::EnginePrefix(const std::filesystem::path& engineModule) {
  std::filesystem::create_directories(ProgramFolder());
  std::filesystem::create_directories(Root() / "drive_c" / "ProgramData");
  std::filesystem::copy_file(engineModule, ProgramFolder() / "HTMLayout.dll");
}

std::filesystem::path EnginePrefix::ProgramFolder() const {
  return Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
}

}  // namespace htmlui::testing
