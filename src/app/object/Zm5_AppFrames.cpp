// The frames the application keeps by name, as its entry points reach them.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/frame/ZmDlg_Settings.h"
#include "app/object/NamedFrames.h"
#include "app/object/Zm5_App.h"
#include "htmlui/commands/ParamMap.h"

ZmDlg_Settings* Zm5_App::GetPageFrame(const std::u16string& page) { return namedFrames_->PageFrame(page); }

ZmDlg_Settings* Zm5_App::FindNamedFrame(const std::u16string& key) const { return namedFrames_->Find(key); }

// Takes over ownership of the frame. The returned pointer is borrowed from namedFrames_ and must
// not be deleted by the caller.
ZmDlg_Settings* Zm5_App::ReplaceNamedFrame(const std::u16string& key, std::unique_ptr<ZmDlg_Settings> frame) {
  return namedFrames_->Replace(key, std::move(frame));
}

void Zm5_App::ShowNamedFrame(ZmDlg_Settings* frame, std::u16string_view resource, const ParamMap& parameters,
                             int showCommand) {
  // Show is static and works on the frame it is given, with the core as it is at the time of the
  // call.
  NamedFrames::Show(frame, resource, parameters, showCommand, Core());
}

// Pointers obtained earlier from the methods above must not be used after this.
void Zm5_App::DeleteFrameWindows() { namedFrames_->Clear(); }
