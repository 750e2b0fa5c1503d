/*
 * Turns the page's controls into the answer for each alert kind when OnOK runs. Each answer method
 * casts the shared pointer to its kind's record and writes nothing if it is null. Words are
 * translated by the functions of AlertChoices, and where a word is unknown some methods leave the
 * caller's value standing. The auto-sandbox answer can also be made permanent, by adding the
 * program to one of two stored lists.
 */
#include <optional>
#include <string>

#include "app/dialogs/alert/AlertAnswerRecords.h"
#include "app/dialogs/alert/AlertChoices.h"
#include "app/dialogs/alert/SslExceptionRecord.h"
#include "app/dialogs/alert/ZmDlg_Alert.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/AlertQuestionRecords.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "notify/alerts/AlertTexts.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListVirt.h"

namespace {

// The fill code reads the setting through its own constant of the same name; the two must stay
// equal, or the last action is no longer preselected.
constexpr char16_t kLastBehaviorAction[] = u"behavior_sh_last_action";

// A boolean control's value; anything but a boolean or a number is false.
bool IsTrue(const json::value& value) {
  if (value.is_bool()) {
    return value.get(false);
  }
  return value.is_int() && value.get(0) != 0;
}

void AddToVirtualizedPrograms(ZmAppContext& application, const std::u16string& path) {
  ZmCfg_SnxListVirt programs(nullptr, application);
  // Saving replaces the whole list: one that could not be read must not become this one program.
  if (programs.Load() != ERROR_SUCCESS) {
    return;
  }
  programs.GetCells().push_back(path);
  // The answer of this alert stands either way; a program the list does not keep is asked about again.
  static_cast<void>(programs.Save());
}

void AddToSandboxExclusions(IZemroCore& core, const std::u16string& path) {
  std::u16string list(kExclusionListCapacity, u'\0');
  const DWORD read =
      core.GetPropertyString(settings_keys::kAutoSandboxExcludedFiles, list.data(), static_cast<DWORD>(list.size()));
  // A list that was never stored is empty; one that could not be read in full must not be replaced.
  if (read == ERROR_FILE_NOT_FOUND) {
    list.clear();
  } else if (read != 0) {
    return;
  }
  // After a successful read the string still has its full 4000 characters. c_str() cuts it at the
  // terminator, so the capacity test counts the text and not the buffer.
  const std::optional<std::u16string> extended = ExclusionListWithProgram(list.c_str(), path);
  // When the program does not fit, the stored list stays as it was.
  if (extended) {
    core.SetPropertyString(settings_keys::kAutoSandboxExcludedFiles, extended->c_str());
  }
}

}  // namespace

void ZmDlg_Alert::AnswerBlockedThreat() {
  auto* question = static_cast<ZmBlockedThreatQuestion*>(answer);
  if (question == nullptr) {
    return;
  }
  question->actionCode = BlockedThreatActionCode(ControlWord(u"action"));
  // Taking part in the community counts like a ticked box, so the sample flag is set even if the
  // box is clear.
  if (IsChecked(u"submit") || community != 0) {
    question->itemFlags |= kBlockedSendSample;
  }
}

void ZmDlg_Alert::AnswerHiddenItems() {
  auto* question = static_cast<ZmHiddenItemsQuestion*>(answer);
  if (question == nullptr) {
    return;
  }
  question->dontAskAgain = IsTrue(GetValue(u"dont")) ? 1 : 0;
  const json::value submit = GetValue(u"submit");
  // The conditional operator binds last, so the whole "or" chain selects 1 or 0. An undefined
  // value counts as yes; a box that is present and clear gives 0 outside the community.
  question->sendSample = community != 0 || submit.is_undefined() || IsTrue(submit) ? 1 : 0;
  const std::u16string word = ControlWord(u"action");
  // A word other than these two leaves the action the caller put into the record.
  if (word == u"ignore") {
    question->action = 1;
  } else if (word == u"delete") {
    question->action = 0;
  }
  question->cleared = 0;
}

void ZmDlg_Alert::AnswerThreatDetected() {
  if (auto* request = static_cast<ZmThreatDetectedRequest*>(answer)) {
    request->action = ThreatDetectedAction(ControlWord(u"action"));
  }
}

void ZmDlg_Alert::AnswerBehaviorShield() {
  auto* cell = static_cast<int32_t*>(answer);
  if (cell == nullptr) {
    return;
  }
  if (const std::optional<int32_t> action = BehaviorActionOfWord(ControlWord(u"action"))) {
    *cell = *action;
  }
  // Stores the cell rather than the word, so after an unknown word the caller's own value is
  // saved. FillBehaviorShield reads it back for the next alert.
  if (IZemroCore* core = context_.Core()) {
    core->SetUIValue(kLastBehaviorAction, cell, sizeof(*cell));
  }
}

void ZmDlg_Alert::AnswerFileReputation() {
  if (auto* question = static_cast<ZmFileReputationQuestion*>(answer)) {
    question->answer = FileReputationAnswer(ControlWord(u"action"));
  }
}

void ZmDlg_Alert::AnswerAutoSandbox() {
  auto* cell = static_cast<int32_t*>(answer);
  const htmlayout::dom::element box = GetElementW(u"action_box");
  // The choice is an attribute of the box, not a control's value. A null pointer is replaced below
  // because a string view must not be built from one.
  const char16_t* word = box.is_valid() ? box.get_attribute("action") : nullptr;
  const std::optional<int32_t> choice = AutoSandboxAnswer(word != nullptr ? word : u"");
  // Without a recognised choice the cell keeps its value and nothing is remembered, even with
  // "remember" ticked.
  if (cell == nullptr || !choice) {
    return;
  }
  *cell = *choice;
  if (IsChecked(u"remember")) {
    RememberAutoSandboxAnswer(*choice);
  }
}

void ZmDlg_Alert::RememberAutoSandboxAnswer(int32_t choice) {
  if (detail == nullptr) {
    return;
  }
  // The caller passes only the two recognised choices, so the other branch means "run normally"
  // and excludes the program from the sandbox.
  if (choice == kRunInSandbox) {
    AddToVirtualizedPrograms(context_, detail->path);
  } else if (IZemroCore* core = context_.Core()) {
    AddToSandboxExclusions(*core, detail->path);
  }
}

void ZmDlg_Alert::AnswerCertificateException() {
  if (auto* question = static_cast<SslExceptionRecord*>(answer)) {
    // No control is asked: reaching this method through OK is itself the acceptance. Otherwise the
    // record keeps the answer it came with.
    question->answer = 1;
    question->remember = IsChecked(u"permanently_store_exception") ? 1 : 0;
  }
}
