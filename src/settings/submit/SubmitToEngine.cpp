/*
 * Passes a file and its report to the engine's SubmitFile, and shows a failed status in an error
 * box. Both submit dialogs send and report failures through these functions.
 */
#include "settings/submit/SubmitToEngine.h"

#include <vector>

#include "engine/interfaces/IZemroCore.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"

namespace settings {
namespace {

constexpr DWORD kWithoutEngine = 1;
constexpr DWORD kIncompleteReport = 129;
constexpr UINT kIncompleteText = 3826;
constexpr UINT kErrorBox = 16;

}  // namespace

DWORD SubmitToEngine(IZemroCore* core, const std::u16string& file, const std::u16string& displayName,
                     const std::u16string& subject, DWORD kind, DWORD flags, const SubmitReport& report) {
  if (core == nullptr) {
    return kWithoutEngine;
  }
  // Kept in a local until SubmitFile returns: the engine gets a pointer to this array, whose texts
  // belong to `report`.
  const std::vector<ZemroSubmitField> fields = report.Fields();
  return core->SubmitFile(file.c_str(), displayName.c_str(), subject.c_str(), kind, flags,
                          static_cast<DWORD>(fields.size()), fields.data());
}

void ShowSubmitFailure(DWORD status, HWND owner) {
  // 129 gets the same note the dialogs show for missing input; other statuses are looked up as
  // error texts.
  const std::u16string text =
      status == kIncompleteReport ? htmlui::LanguageString(kIncompleteText) : htmlui::ErrorTextOf(status);
  ZmHtmMessageBox(text.c_str(), kErrorBox, 0, false, owner);
}

}  // namespace settings
