#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

#include <string>

#include "htmlui/resources/UIApp.h"
#include "modules/Modules.h"

namespace {

constexpr DWORD kInvalidParameter = 87;
constexpr uint16_t kStateChanged = 0;
constexpr uint16_t kIncomingConnection = 2;

std::u16string LibraryPath() {
  UIApp* application = UIApp::Current();
  const std::u16string folder = application != nullptr ? application->GetProgramFolder() : std::u16string();
  return folder + u"\\kdwZra.dll";
}

}  // namespace

void ZmBehav_RemoteAssistance::LibraryRelease::operator()(HMODULE module) const { FreeLibrary(module); }

ZmBehav_RemoteAssistance::ZmBehav_RemoteAssistance() : ZmBehav(kRemoteAssistanceBehavior, 0) { LoadLibraryEntries(); }

void ZmBehav_RemoteAssistance::LoadLibraryEntries() {
  Library library(LoadLibraryExW(LibraryPath().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!library) {
    return;
  }
  const auto transform =
      reinterpret_cast<ZraTransformString>(GetProcAddress(library.get(), zra::kTransformStringExport));
  const auto abort = reinterpret_cast<ZraAbortSession>(GetProcAddress(library.get(), zra::kAbortSessionExport));
  if (transform == nullptr || abort == nullptr) {
    return;
  }
  library_ = std::move(library);
  transformString_ = transform;
  abortSession_ = abort;
}

DWORD ZmBehav_RemoteAssistance::ShowSlaveConnectionToaster(int32_t, int32_t, int32_t* answer) {
  if (answer == nullptr) {
    return kInvalidParameter;
  }
  ++slaveConnectionRequests_;
  *answer = 0;
  return 0;
}

bool ZmBehav_RemoteAssistance::NoteConnectionState(LPARAM value) {
  const auto word = static_cast<uint32_t>(value);
  const auto state = static_cast<uint16_t>(word & 0xFFFF);
  if (state != kStateChanged && state != kIncomingConnection) {
    return false;
  }
  if (state == kIncomingConnection) {
    incoming_ = true;
  }
  sessionValue_ = static_cast<uint16_t>(word >> 16);
  return true;
}
