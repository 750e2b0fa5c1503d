// The safe-desktop check's signature lookup: it runs on a worker thread of its own and answers the dialog's
// window with AppEvent::kFileSignatureReady, which fills the page with what it found.

#include <memory>
#include <string>
#include <utility>

#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/fileinfo/CGetFileSignature.h"

namespace {

constexpr UINT kUnsignedTextId = 395;

}  // namespace

ZmDlg_Alert::~ZmDlg_Alert() { ReleaseSignatureLookup(); }

void ZmDlg_Alert::StartSignatureLookup(const char16_t* path) {
  ReleaseSignatureLookup();
  signatureRequest = new CGetFileSignature;
  signatureRequest->Start(path, GetSafeHwnd());
}

void ZmDlg_Alert::ReleaseSignatureLookup() {
  if (signatureRequest != nullptr) {
    std::exchange(signatureRequest, nullptr)->Release();
  }
}

void ZmDlg_Alert::SendNotification(AppEvent event, LPARAM value) {
  if (event == AppEvent::kFileSignatureReady && signatureRequest != nullptr) {
    ShowSignature();
  }
  ZmHtm_DlgTopmost::SendNotification(event, value);
}

void ZmDlg_Alert::ShowSignature() {
  auto details = std::make_unique<FileSignatureDetails>();
  signatureRequest->GetResult(*details);
  ReleaseSignatureLookup();
  if (details->status != 0) {
    SetText(u"signed", htmlui::LanguageString(kUnsignedTextId));
    MarkSigned(u"no");
  } else {
    SetText(u"signed", details->description);
    MarkSigned(u"yes");
    if (details->signer[0] != u'\0') {
      SetText(u"company", details->signer);
    }
  }
  htmlayout::dom::element signedText = GetElementW(u"signed");
  if (signedText.is_valid()) {
    signedText.remove_attribute("waiting");
    signedText.update(true);
  }
}

// The details box and the element it names in "propagate" show the state, and the window fits the new content.
void ZmDlg_Alert::MarkSigned(const char16_t* word) {
  htmlayout::dom::element details = GetElementW(u"file_details");
  if (!details.is_valid()) {
    return;
  }
  details.set_attribute("signed", word);
  if (const char16_t* target = details.get_attribute("propagate")) {
    SetAttribute(std::u16string(target), "signed", word);
  }
  RestorePlacement(kStoredPlacement);
}
