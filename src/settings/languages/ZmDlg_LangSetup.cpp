/*
 * Shows the listed languages as tickable options and carries the ticks back into the shared list.
 * The options are added once the page is complete; OK then reads them again and sets the flag of
 * each record by its id. The list must have been fetched before the dialog opens, because the
 * dialog itself never asks the engine for it.
 */
#include "settings/languages/ZmDlg_LangSetup.h"

#include <cstdint>
#include <optional>

#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/UiLanguageSetting.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "settings/languages/LanguageList.h"

namespace {

constexpr UINT kWindowFlags = 131;
constexpr char16_t kPage[] = u"IDR_HTM_DIALOG_LANG_SETUP";
constexpr char16_t kListSize[] = u"46";

}  // namespace

ZmDlg_LangSetup::ZmDlg_LangSetup(ZmAppContext& application, CWnd* parent)
    : ZmHtm_Dialog(kWindowFlags, parent), application_(application) {}

INT_PTR ZmDlg_LangSetup::DoModal() { return DoModalPageWithParams(kPage, true, u"", u"", u""); }

LRESULT ZmDlg_LangSetup::OnDocumentComplete(UINT uid) {
  const LRESULT answer = ZmHtm_Dialog::OnDocumentComplete(uid);
  OfferLanguages();
  return answer;
}

void ZmDlg_LangSetup::OfferLanguages() {
  IZemroCore* core = application_.Core();
  // Without an engine or a stored language this is 0, and then a record is left out only if its
  // own id is 0.
  const auto current = core != nullptr ? static_cast<int32_t>(GetUILanguage(*core).value_or(0)) : 0;
  const settings::LanguageList& list = settings::SharedLanguageList();
  htmlayout::dom::element languages = GetElementW(u"languages");
  if (list.Empty() || !languages.is_valid()) {
    return;
  }
  languages.set_attribute("size", kListSize);
  for (const settings::LanguageRecord& record : list.Records()) {
    if (record.id == current) {
      continue;
    }
    htmlayout::dom::element option = htmlayout::dom::element::create("option", record.name.c_str());
    languages.append(option);
    option.set_attribute("value", crt::FormatW(u"%d", record.id).c_str());
    if (record.flagged) {
      option.set_state(STATE_CHECKED);
    }
  }
  languages.update(true);
}

void ZmDlg_LangSetup::OnOK() {
  // Without an engine OK does nothing: no flag changes and the base class is not told to finish.
  if (application_.Core() == nullptr) {
    return;
  }
  // The ticks are read before the base class handles OK, while the page's options are still there.
  MarkChoice();
  ZmHtm_Dialog::OnOK();
}

void ZmDlg_LangSetup::MarkChoice() {
  const htmlayout::dom::element languages = GetElementW(u"languages");
  if (!languages.is_valid()) {
    return;
  }
  settings::LanguageList& list = settings::SharedLanguageList();
  for (UINT index = 0; index < languages.children_count(); ++index) {
    const htmlayout::dom::element option = languages.child(index);
    // Children without a decimal value are passed over, so other content in the list does no harm
    // to the marks.
    if (const std::optional<WORD> id = settings::LanguageIdOf(option.get_attribute("value"))) {
      // A cleared box is written too, which is how an installed language gets marked for removal.
      // The current language has no option here, so its flag stays as it was.
      list.SetFlag(*id, option.get_state(STATE_CHECKED));
    }
  }
}
