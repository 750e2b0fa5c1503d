#pragma once

// A frame the application keeps by name, as a test finds it among the application's HTML window objects: the
// settings frame showing the key's page, or the one loaded from the key's resource.

#include <string>
#include <string_view>

#include "app/frame/ZmDlg_Settings.h"
#include "htmlui/ZmApp.h"
#include "htmlui/windows/ZmHtm_Base.h"

namespace apptest {

inline ZmDlg_Settings* KeptFrame(ZmApp& application, std::u16string_view key) {
  ZmDlg_Settings* found = nullptr;
  application.VisitHtmlWindows([&](ZmHtm_Base& window) {
    auto* frame = dynamic_cast<ZmDlg_Settings*>(&window);
    if (frame != nullptr && (frame->ContentsPage() == key || u"IDR_HTM_" + frame->LoadedPageName() == key)) {
      found = frame;
    }
    return found != nullptr;
  });
  return found;
}

}  // namespace apptest
