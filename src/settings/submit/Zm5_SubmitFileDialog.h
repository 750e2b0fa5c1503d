#pragma once

// The HTML dialog that sends a file to the virus lab as suspected malware or as a false positive, with a short
// report the user fills in.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "settings/submit/SubmitRequest.h"

class ZmAppContext;

inline constexpr std::u16string_view kSubmitFilePage = u"IDR_HTM_DIALOG_SUBMIT_FILE";

class Zm5_SubmitFileDialog : public ZmHtm_Dialog {
 public:
  // The request outlives the dialog; its result is set to 0 here. The sample goes to `application`'s engine.
  Zm5_SubmitFileDialog(ZmAppContext& application, settings::SubmitRequest& request);

  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

  void Submit();

 private:
  struct ProgramDetails {
    std::u16string name;
    std::u16string publisher;
    std::u16string version;
  };

  void BrowseProgram();
  // The engine's answer.
  DWORD Send(DWORD kind, const std::u16string& email, const std::u16string& description, const ProgramDetails& program,
             bool trustedSource);
  // The field's value with "%", "&" and "#" written as %25, %26 and %23; empty without the field.
  std::u16string FieldText(std::u16string_view id) const;
  std::u16string FileToSend() const;

  ZmAppContext& application_;
  settings::SubmitRequest& request_;
};
