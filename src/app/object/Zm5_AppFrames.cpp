#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/object/Zm5_App.h"
#include "app/texts/EditionTexts.h"
#include "win32/Window.h"

ZmDlg_Settings* Zm5_App::GetPageFrame(const std::u16string& page) {
  if (ZmDlg_Settings* kept = FindNamedFrame(page)) {
    return kept;
  }
  return ReplaceNamedFrame(page, std::make_unique<ZmDlg_Settings>(page.c_str(), nullptr, nullptr, nullptr));
}

ZmDlg_Settings* Zm5_App::FindNamedFrame(const std::u16string& key) const {
  const auto found = namedFrames_.find(key);
  return found == namedFrames_.end() ? nullptr : found->second.get();
}

ZmDlg_Settings* Zm5_App::ReplaceNamedFrame(const std::u16string& key, std::unique_ptr<ZmDlg_Settings> frame) {
  std::unique_ptr<ZmDlg_Settings>& slot = namedFrames_[key];
  // Kept before the old object goes: destroying its window sends messages whose handlers may look the key up.
  std::unique_ptr<ZmDlg_Settings> previous = std::exchange(slot, std::move(frame));
  previous.reset();
  return slot.get();
}

void Zm5_App::ShowNamedFrame(ZmDlg_Settings* frame, std::u16string_view resource, const ParamMap& parameters,
                             int showCommand) {
  if (frame == nullptr) {
    return;
  }
  frame->m_pParentWnd = CWnd::FromHandle(GetDesktopWindow());
  // Closing destroys the window only: the map keeps the object for the next time.
  frame->destroyOnClose = true;
  frame->deleteAfterDestroy = false;
  const HWND window = frame->GetSafeHwnd();
  if (window == nullptr || !IsWindow(window)) {
    frame->CreatePageWithArgs(resource, parameters);
    const std::u16string caption = parameters.Has(u"title")
                                       ? parameters.Get(u"title")
                                       : GetEditionDisplayName(GetEditionCode(kInstalledEdition, Core()));
    frame->SetWindowText(caption.c_str());
  }
  frame->ShowWindow(showCommand);
  frame->SetFocus();
}

void Zm5_App::DeleteFrameWindows() { namedFrames_.clear(); }
