/*
 * Fills the alert page from the caller's records, one method per alert kind, before the user can
 * answer. OnDocumentComplete calls these methods after it has read the community setting. The data
 * comes from the answer record, cast according to the kind, and from the shared detail record;
 * either may be null, and the methods check for that. Choices that do not apply are removed from
 * the page rather than disabled. A null text leaves what the page already shows, while an empty
 * one clears it, so it matters whether TextOrEmpty is applied.
 */
#include <string>
#include <vector>

#include "app/dialogs/alert/AlertAnswerRecords.h"
#include "app/dialogs/alert/AlertChoices.h"
#include "app/dialogs/alert/SslExceptionRecord.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "crt/Utf.h"
#include "engine/interfaces/AlertQuestionRecords.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/EngineTypes.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/HtmlEscape.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/alerts/AlertTexts.h"
#include "settings/behaviors/list/FillTemplateTable.h"
#include "settings/fileinfo/CFileVersionInfo.h"

namespace {

constexpr char16_t kLastBehaviorAction[] = u"behavior_sh_last_action";

// Makes a null text usable for building a string, which must not be given a null pointer.
const char16_t* TextOrEmpty(LPCWSTR text) { return text != nullptr ? text : u""; }

// The row texts of the hidden items: each item's name, and for rootkits its description as a second cell.
std::vector<std::u16string> HiddenItemRows(const ZmHiddenItemList& list, bool withDescription) {
  // Needs a list with at least one node, which FillHiddenItems checks first. The first item's type
  // text serves as the fallback for every row.
  const std::u16string typeText = htmlui::LanguageString(HiddenItemTypeTextId(list.head->item->typeFlags));
  std::vector<std::u16string> texts;
  for (const ZmHiddenItemNode* node = list.head; node != nullptr; node = node->next) {
    const ZmHiddenItem& item = *node->item;
    const std::u16string alternative = TextOrEmpty(item.alternativeName);
    // The alternative name wins when it is not empty.
    texts.push_back(alternative.empty() ? TextOrEmpty(item.name) : alternative);
    if (withDescription) {
      const std::u16string second = TextOrEmpty(item.secondDescription);
      const std::u16string first = TextOrEmpty(item.firstDescription);
      // Prefers the second description, then the first, then the type text. Cells are appended
      // flat, so two rootkits give four texts: name, description, name, description.
      texts.push_back(!second.empty() ? second : !first.empty() ? first : typeText);
    }
  }
  return texts;
}

}  // namespace

void ZmDlg_Alert::FillBlockedThreat() {
  if (detail != nullptr && !detail->reportText.empty()) {
    SetInitPageParams(detail->reportText, u"");
  }
  const auto* question = static_cast<ZmBlockedThreatQuestion*>(answer);
  if (detail != nullptr && question != nullptr) {
    SetText(u"object", detail->object);
    SetText(u"infection", detail->detectionName);
    SetText(u"process", detail->path);
    // Without scan data the flags count as 0, which removes the "complet_clean" option.
    FillBlockedThreatOptions(question->itemFlags, question->scan != nullptr ? question->scan->flags : 0);
  }
  if (community != 0) {
    Collapse(u"expandable");
    Collapse(u"expand_bottom");
  }
  // A missing question removes the report link as well, since no flag allows it.
  if (question == nullptr || (question->itemFlags & kBlockedFalsePositiveReport) == 0) {
    Remove(u"report_fp");
  }
}

void ZmDlg_Alert::FillBlockedThreatOptions(uint32_t itemFlags, uint32_t scanFlags) {
  // For a network connection, aborting is the one choice left of those handled here. The early
  // return matters: the code below would remove "abort_connection" again.
  if ((itemFlags & kBlockedNetworkConnection) != 0) {
    htmlayout::dom::element action = GetElementW(u"action");
    if (action.is_valid()) {
      action.set_value(json::value(std::u16string_view(u"abort_connection")));
    }
    SetStates(u"abort_connection", STATE_CURRENT, 0);
    for (const char16_t* option : {u"block", u"ignore", u"repair", u"delete", u"chest", u"complet_clean", u"fix"}) {
      Remove(option);
    }
    return;
  }
  Remove(u"abort_connection");
  Remove((itemFlags & kBlockedIgnoreInsteadOfBlock) != 0 ? u"ignore" : u"block");
  // Complete cleaning needs both flags. The preselection is taken from "chest" before
  // "complet_clean" gets it, so that the two are not both marked as selected.
  if ((scanFlags & kScanCompleteCleaning) != 0 && (itemFlags & kBlockedChestOffered) != 0) {
    htmlayout::dom::element chest = GetElementW(u"chest");
    if (chest.is_valid()) {
      chest.remove_attribute("selected");
    }
    SetAttribute(u"complet_clean", "selected", u"");
  } else {
    Remove(u"complet_clean");
  }
}

void ZmDlg_Alert::FillHiddenItems() {
  const auto* question = static_cast<ZmHiddenItemsQuestion*>(answer);
  // Without a first item the page stays untouched, including the part hidden for community
  // members.
  if (question == nullptr || question->results == nullptr || question->results->head == nullptr) {
    return;
  }
  htmlayout::dom::element table = GetElementW(u"rootkits");
  if (table.is_valid()) {
    // Only the rootkit kind gets the description cells; suspicious items are listed by name alone.
    FillTemplateTable(table, HiddenItemRows(*question->results, kind == kAlertRootkits));
  }
  if (community != 0) {
    Collapse(u"hide_for_community");
  }
}

void ZmDlg_Alert::FillThreatDetected() {
  const auto* request = static_cast<ZmThreatDetectedRequest*>(answer);
  if (request == nullptr) {
    return;
  }
  htmlayout::dom::element info = GetElementW(u"info");
  if (info.is_valid()) {
    const std::u16string urls = TextOrEmpty(request->permittedUrls);
    std::u16string markup = TextOrEmpty(request->mainText);
    if (!urls.empty()) {
      // set_html parses this text, so the URLs are escaped: an & or < in them shows as a character
      // instead of becoming markup.
      markup += htmlui::LanguageString(151) + HtmlEscape(urls);
    }
    info.set_html(crt::Utf16ToUtf8(markup));
    // Looked up after set_html, so that an element brought in by the new markup is found.
    htmlayout::dom::element permitted = GetElementW(u"permitted_urls");
    if (permitted.is_valid() && urls.empty()) {
      permitted.set_attribute("hidden", u"");
    } else if (permitted.is_valid()) {
      permitted.remove_attribute("hidden");
    }
  }
  if ((request->hidingFlags & kThreatHideDelete) != 0) {
    Remove(u"act_delete");
  }
  if ((request->hidingFlags & kThreatHideIgnore) != 0) {
    Remove(u"act_ignore");
  }
  if ((request->hidingFlags & kThreatHideBlock) != 0) {
    Remove(u"act_block");
  }
  // If "act_block" was removed just above, SetText finds no element and does nothing.
  SetText(u"act_block", htmlui::LanguageString((request->hidingFlags & kThreatBlockIsBlocking) != 0 ? 161 : 187));
}

void ZmDlg_Alert::FillBehaviorShield() {
  if (detail == nullptr) {
    return;
  }
  SetText(u"program", detail->path);
  SetText(u"target", detail->object);
  SetText(u"route", detail->detail);
  int32_t stored = kBehaviorDeny;
  int32_t read = 0;
  IZemroCore* core = context_.Core();
  // Reads into a separate variable, so a failed read cannot disturb the default, deny.
  if (core != nullptr && core->GetUIValue(kLastBehaviorAction, &read, sizeof(read)) == 0) {
    stored = read;
  }
  // secondValue is the mask of allowed actions. With 13 (1, 4 and 8) and a stored 8, "deny_kill"
  // is preselected, and the loop below removes "allow_trust" and "deny_chest".
  const std::u16string_view word = BehaviorActionWord(PreselectedBehaviorAction(stored, detail->secondValue));
  detail->result = word;
  htmlayout::dom::element action = GetElementW(u"action");
  if (action.is_valid()) {
    action.set_value(json::value(word));
  }
  for (const BehaviorOption& option : kBehaviorOptions) {
    if ((detail->secondValue & option.bit) == 0) {
      // The option's word doubles as its element id, so the table's words must match the page's
      // ids.
      Remove(option.word);
    }
  }
  // 0 means the kind has no text, and the page's own wording stays.
  if (const UINT text = BehaviorResourceTextId(detail->thirdValue)) {
    SetText(u"resource", htmlui::LanguageString(text));
  }
}

void ZmDlg_Alert::FillFileReputation() {
  const auto* question = static_cast<ZmFileReputationQuestion*>(answer);
  if (question == nullptr) {
    return;
  }
  const std::u16string fileName = TextOrEmpty(question->fileName);
  if (fileName.empty()) {
    htmlayout::dom::element file = GetElementW(u"file");
    if (file.is_valid() && file.parent().is_valid()) {
      // Destroys the parent, so that whatever stands beside the name in it goes too.
      file.parent().destroy();
    }
  } else {
    SetText(u"file", fileName);
  }
  // Origin and browser are passed as they are: a null one keeps the page's text.
  SetText(u"origin", question->origin);
  SetText(u"browser", question->browser);
  const std::u16string publisher = TextOrEmpty(question->publisher);
  if (!publisher.empty()) {
    SetText(u"publisher", publisher);
  }
  // The publisher alone decides this text: 4078 without one, 4079 with one.
  SetText(u"signature", htmlui::LanguageString(publisher.empty() ? 4078 : 4079));
}

void ZmDlg_Alert::FillAutoSandbox() {
  if (detail == nullptr) {
    return;
  }
  // The same path is what RememberAutoSandboxAnswer stores if the user wants the choice kept.
  SetText(u"file", detail->path);
  SetText(u"origin", detail->detail);
  SetText(u"parent", detail->actionText);
  const UINT reason = AutoSandboxReasonTextId(detail->firstValue);
  // With no known reason flag the field is cleared instead of keeping the page's text.
  SetText(u"reason", reason != 0 ? htmlui::LanguageString(reason) : std::u16string());
}

void ZmDlg_Alert::FillSafeDesktopProgram() {
  const auto* check = static_cast<ZmSafeDesktopProgramCheck*>(answer);
  if (check == nullptr) {
    return;
  }
  StartSignatureLookup(TextOrEmpty(check->programPath));
  SetText(u"path", TextOrEmpty(check->programPath));
  // Clears the three fields first: description and company stay empty if the version data cannot
  // be read, and "signed" has to wait for the signature lookup.
  for (const char16_t* id : {u"desc", u"company", u"signed"}) {
    SetText(id, u"");
  }
  CFileVersionInfo version;
  if (version.Create(TextOrEmpty(check->programPath))) {
    SetText(u"desc", version.GetFileDescription().Str());
    SetText(u"company", version.GetCompanyName().Str());
  }
}

void ZmDlg_Alert::FillCertificateException() {
  const auto* question = static_cast<SslExceptionRecord*>(answer);
  if (question == nullptr) {
    return;
  }
  SetText(u"status_description", question->problems);
  SetText(u"location", question->location);
  // An exception that cannot be stored disables OK along with the checkbox, so the page does not
  // offer a one-time acceptance either.
  if (question->exceptionStorable == 0) {
    SetStates(u"permanently_store_exception", STATE_DISABLED, 0);
    SetStates(u"ok", STATE_DISABLED, 0);
    SetAttribute(u"add_exclusion", "hidden", u"");
  }
}
