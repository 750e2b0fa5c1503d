/*
 * Turns one scan result into grid cells and records what became of an action on it. SetOutcome
 * changes the entry's texts, class and action word, and a later FillCells writes them into the
 * row's elements, so a changed entry shows only once its row is filled again. One table links
 * action codes, action words and language strings, and serves both the lookup by word and the
 * lookup by code.
 */
#include "scan/results/CScanResultEntry.h"

#include <string_view>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr DWORD kDisplayNameSize = 1000;
constexpr UINT kOkString = 413;
constexpr UINT kWarningString = 414;
constexpr UINT kErrorString = 415;

struct ActionRow {
  DWORD code;
  std::u16string_view word;
  UINT text;
};

// A new action needs a row here, or its word gives an empty text and its code leaves the action
// cell unchanged.
constexpr ActionRow kActions[] = {
    {kDeletedCode, u"delete", 416},
    {kRepairedCode, u"repair", 417},
    {kMovedToChestCode, u"chest", 418},
    {kFixedCode, u"fix", 595},
};

// The object's name as the engine shows it; the name itself when the engine has no other form.
std::u16string DisplayForm(const ZmAppContext* context, const std::u16string& object) {
  IZemroCore* core = context != nullptr ? context->Core() : nullptr;
  if (core == nullptr) {
    return object;
  }
  std::u16string buffer(kDisplayNameSize, u'\0');
  if (core->GetTaskProgressText(0, object.c_str(), buffer.data(), kDisplayNameSize) != ERROR_SUCCESS) {
    return object;
  }
  // Guarantees a terminator; returning through c_str() then drops the unused zeros behind the
  // name.
  buffer.back() = u'\0';
  return buffer.c_str();
}

void SetText(htmlayout::dom::element element, const std::u16string& text) {
  if (element.is_valid()) {
    element.set_text(text.c_str(), text.size());
  }
}

}  // namespace

std::u16string ActionDisplayText(std::u16string_view action) {
  for (const ActionRow& row : kActions) {
    if (row.word == action) {
      return htmlui::LanguageString(row.text);
    }
  }
  return {};
}

std::u16string ErrorOutcomeText(DWORD code) {
  return FormatCheckedW(htmlui::LanguageString(kErrorString), htmlui::ErrorTextOf(code), code);
}

CScanResultEntry::CScanResultEntry() { texts.resize(kResultCells); }

// The base receives the texts, and the assignment then replaces the members' defaults with the
// other row's values.
CScanResultEntry::CScanResultEntry(const CScanResultEntry& other) : CVGridRow(other.texts) { *this = other; }

// Copies member by member, so a new field must be added here as well, or it is lost when a row
// travels to the worker and back. The context pointer is shared, not owned.
CScanResultEntry& CScanResultEntry::operator=(const CScanResultEntry& other) {
  texts = other.texts;
  checked = other.checked;
  action = other.action;
  detectionName = other.detectionName;
  resultClass = other.resultClass;
  kind = other.kind;
  errorCode = other.errorCode;
  status = other.status;
  itemValue = other.itemValue;
  actionable = other.actionable;
  inMemory = other.inMemory;
  rowId = other.rowId;
  context = other.context;
  return *this;
}

// Writes five of the seven texts. Missing child elements are skipped, so a row with fewer cells is
// filled as far as it goes.
void CScanResultEntry::FillCells(HELEMENT row) const {
  const htmlayout::dom::element element(row);
  if (!element.is_valid()) {
    return;
  }
  // Only the shown text is converted; the stored cell keeps the raw object name, which the item
  // actions pass to the engine.
  SetText(element.child(0), DisplayForm(context, texts[kObjectCell]));
  SetText(element.child(1), texts[kKindCell]);
  SetText(element.child(2), texts[kDetectionCell]);
  if (htmlayout::dom::element actionCell = element.child(3); actionCell.is_valid()) {
    actionCell.set_attribute("act", actionable ? u"1" : u"0");
    SetText(actionCell.child(0).child(0), texts[kActionCell]);
  }
  if (htmlayout::dom::element outcomeCell = element.child(4); outcomeCell.is_valid()) {
    outcomeCell.set_attribute("status", resultClass.c_str());
    SetText(outcomeCell, texts[kOutcomeCell]);
  }
}

void CScanResultEntry::SetOutcome(DWORD resultStatus, ItemOutcome outcome, DWORD code) {
  const DWORD actionCode = resultStatus & kActionCodeMask;
  // With no action taken, the entry keeps its texts, class and actionable state.
  if (actionCode == kNoActionCode) {
    return;
  }
  switch (outcome) {
    case ItemOutcome::kOk:
      texts[kOutcomeCell] = htmlui::LanguageString(kOkString);
      // Only success closes the item to further actions; a warning or an error leaves this flag as
      // it was.
      actionable = false;
      resultClass = u"ok";
      break;
    case ItemOutcome::kWarning:
      texts[kOutcomeCell] = htmlui::LanguageString(kWarningString);
      resultClass = u"warning";
      break;
    case ItemOutcome::kError:
      texts[kOutcomeCell] = ErrorOutcomeText(code);
      resultClass = u"err";
      break;
  }
  // Shows the action that the status reports, which may differ from the one requested. Status
  // 0x02000400 masks to 0x02000000, giving "delete" and string 416; a code outside the table keeps
  // the previous action.
  for (const ActionRow& row : kActions) {
    if (row.code == actionCode) {
      action = row.word;
      texts[kActionCell] = htmlui::LanguageString(row.text);
    }
  }
}
