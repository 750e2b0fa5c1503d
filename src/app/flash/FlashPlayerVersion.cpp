#include "app/flash/FlashPlayerVersion.h"

#include <memory>

#include "app/flash/CShockwaveFlash.h"

namespace {

constexpr UINT kPlayerControlId = 1;

int32_t AskVersion(CShockwaveFlash& player) {
  try {
    return static_cast<int32_t>(player.FlashVersion());
  } catch (...) {  // the player's automation throws the framework's OLE exceptions, of more than one type
    return 0;
  }
}

}  // namespace

int32_t GetFlashPlayerVersion(CWnd* parent) {
  CShockwaveFlash* player = nullptr;
  try {
    auto made = std::make_unique<CShockwaveFlash>();
    if (!made->Create(nullptr, WS_CHILD, CRect(0, 0, 0, 0), parent, kPlayerControlId)) {
      return 0;
    }
    player = made.release();  // a created player deletes itself with its window
  } catch (...) {
    return 0;
  }
  const int32_t version = AskVersion(*player);
  player->DestroyWindow();
  return version;
}
