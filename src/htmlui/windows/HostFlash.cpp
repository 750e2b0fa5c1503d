/*
 * Finds the live player behind each of two page elements and starts its movie. The program folder
 * and the temporary folder are worked out once and shared by both. Each player then gets its
 * position, path variable, movie, file variables and play command, in that order.
 */
#include "htmlui/windows/HostFlash.h"

#include <array>
#include <string>

#include "app/flash/CShockwaveFlash.h"
#include "fs/Paths.h"
#include "hlrender/Geometry.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/OleExceptions.h"
#include "utilities/ModuleFolder.h"

namespace {

constexpr DWORD kTempPathCapacity = 260;

struct Folders {
  std::u16string program;
  std::u16string temporary;
};

std::u16string Attribute(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.get_attribute(name);
  return value != nullptr ? value : u"";
}

bool Has(const htmlayout::dom::element& element, const char* name) { return element.get_attribute(name) != nullptr; }

std::u16string TemporaryFolder() {
  std::array<char16_t, kTempPathCapacity + 1> path{};
  const DWORD length = GetTempPathW(kTempPathCapacity, path.data());
  // GetTempPathW answers 0 on failure and the length it needs, which is above the capacity, when
  // the buffer is too small; both give an empty folder.
  return length > 0 && length <= kTempPathCapacity ? std::u16string(path.data(), length) : u"";
}

CShockwaveFlash* PlayerOf(const htmlayout::dom::element& element) {
  auto* player = dynamic_cast<CShockwaveFlash*>(static_cast<CWnd*>(GetElementObject(element)));
  // The element's object may be another kind of window or none, so the cast and the window checks
  // let through only a Flash player whose window still exists.
  return player != nullptr && player->GetSafeHwnd() != nullptr && IsWindow(player->GetSafeHwnd()) ? player : nullptr;
}

void PlaceOnContentBox(CShockwaveFlash& player, const htmlayout::dom::element& element) {
  RECT box{};
  // View-relative coordinates suit MoveWindow because the player is a child of the HTML window. If
  // the engine gives no location, the player keeps its size.
  if (HTMLayoutGetElementLocation(element, &box, VIEW_RELATIVE | CONTENT_BOX) == HLDOM_OK) {
    player.MoveWindow(box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
  }
}

// A file variable: the temporary folder when the element asks for it, else the movie's folder.
void SetFileVariable(CShockwaveFlash& player, const htmlayout::dom::element& element, const char* value,
                     const char* inTemporary, const char16_t* variable, const std::u16string& folder,
                     const Folders& folders) {
  if (!Has(element, value)) {
    return;
  }
  const std::u16string& base = Has(element, inTemporary) ? folders.temporary : folder;
  // The pieces are joined without a separator, so the folder has to end in one: "C:\App\flash\"
  // and "a.xml" give "C:\App\flash\a.xml".
  player.SetVariable(variable, (base + Attribute(element, value)).c_str());
}

void StartMovie(CShockwaveFlash& player, const htmlayout::dom::element& element, const Folders& folders) {
  PlaceOnContentBox(player, element);
  player.SetBackgroundColor(u"#FFFFFF");
  const std::u16string name = Attribute(element, "name");
  const bool remote = Has(element, "remote");
  const std::u16string folder = remote ? name : folders.program;
  const std::u16string movie = remote ? name : folders.program + name;
  player.SetVariable(u"path", folder.c_str());
  player.SetMovie(movie.c_str());
  SetFileVariable(player, element, "settings", "temp_settings", u"settings_file", folder, folders);
  SetFileVariable(player, element, "data", "temp_data", u"data_file", folder, folders);
  player.Play();
}

}  // namespace

void HostFlash(const ZmHtm_Base& window) {
  const Folders folders{GetModuleFolderPath(u"flash\\"), TemporaryFolder()};
  for (const char16_t* id : {u"flash1", u"flash2"}) {
    const htmlayout::dom::element element = window.GetElementW(id);
    CShockwaveFlash* player = element.is_valid() ? PlayerOf(element) : nullptr;
    if (player == nullptr) {
      // Leaves only this id, so the second movie starts even when the first has no player.
      continue;
    }
    try {
      StartMovie(*player, element, folders);
    } catch (const CException&) {
      // A player that fails a call shows nothing; the page and the other movie go on.
    }
  }
}
