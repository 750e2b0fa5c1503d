/*
 * Keeps one frame object per name and makes its window on demand. PageFrame finds or creates the
 * object, Replace swaps it, and Show builds a window only when the object has none. The map owns
 * the frames, so returned pointers last until Replace or Clear.
 */
#include "app/object/NamedFrames.h"

#include <utility>

#include "app/base/texts/EditionTexts.h"
#include "htmlui/commands/ParamMap.h"
#include "win32/Window.h"

ZmDlg_Settings* NamedFrames::PageFrame(const std::u16string& page) {
  if (ZmDlg_Settings* kept = Find(page)) {
    return kept;
  }
  return Replace(page, std::make_unique<ZmDlg_Settings>(&host_, page.c_str(), nullptr, nullptr, nullptr));
}

ZmDlg_Settings* NamedFrames::Find(const std::u16string& key) const {
  const auto found = frames_.find(key);
  return found == frames_.end() ? nullptr : found->second.get();
}

ZmDlg_Settings* NamedFrames::Replace(const std::u16string& key, std::unique_ptr<ZmDlg_Settings> frame) {
  // References into a std::map survive insertions, so the slot stays usable if a handler adds
  // another key.
  std::unique_ptr<ZmDlg_Settings>& slot = frames_[key];
  // Kept before the old object goes: destroying its window sends messages whose handlers may look the key up.
  std::unique_ptr<ZmDlg_Settings> previous = std::exchange(slot, std::move(frame));
  previous.reset();
  return slot.get();
}

void NamedFrames::Show(ZmDlg_Settings* frame, std::u16string_view resource, const ParamMap& parameters, int showCommand,
                       IZemroCore* core) {
  if (frame == nullptr) {
    return;
  }
  frame->m_pParentWnd = CWnd::FromHandle(GetDesktopWindow());
  // Closing destroys the window only: the map keeps the object for the next time.
  frame->destroyOnClose = true;
  // Deleting the object on close would leave the map with a dangling pointer and lead to a second
  // delete.
  frame->deleteAfterDestroy = false;
  const HWND window = frame->GetSafeHwnd();
  // A window that still exists keeps its page and caption; the new resource and parameters are
  // then ignored.
  if (window == nullptr || !IsWindow(window)) {
    frame->CreatePageWithArgs(resource, parameters);
    const std::u16string caption = parameters.Has(u"title")
                                       ? parameters.Get(u"title")
                                       : GetEditionDisplayName(GetEditionCode(kInstalledEdition, core));
    frame->SetWindowText(caption.c_str());
  }
  frame->ShowWindow(showCommand);
  frame->SetFocus();
}
