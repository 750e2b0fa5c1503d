#pragma once

// The always-on-top question of a detection: the caller chooses the page by the alert kind, runs the dialog
// and reads the user's choice from the answer record once it ends with OK. The dialog never asks the engine
// for the decision; it only keeps the community, sample and remembered-choice settings.

#include <cstdint>
#include <string>
#include <string_view>

#include "hlengine/DomElement.h"
#include "hlengine/Value.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

// The texts of the detection the page shows.
struct AlertTexts;
class CGetFileSignature;
class IZemroCore;
class ZmAppContext;

// The alert kinds, named by the question they ask.
enum AlertKind : int32_t {
  kAlertBlockedThreat = 0,
  kAlertRootkits = 1,
  kAlertSuspiciousItems = 2,
  kAlertThreatDetected = 3,
  kAlertBehaviorShield = 4,
  kAlertFileReputation = 5,
  kAlertAutoSandbox = 6,
  kAlertSafeDesktopProgram = 7,
  kAlertCertificateException = 8,
};

class ZmDlg_Alert : public ZmHtm_DlgTopmost {
 public:
  // Both records stay the caller's; the answer record's layout depends on the kind. The behaviour-shield kind
  // writes its preselected action word into the detail record. The engine of `context` keeps the settings.
  ZmDlg_Alert(ZmAppContext& context, int32_t alertKind, void* answerRecord, AlertTexts* detailRecord);
  // A signature lookup still running is let go: its answer is dropped and it deletes itself.
  ~ZmDlg_Alert() override;

  // Fills the page from the records before the base localises, places and titles the window.
  LRESULT OnDocumentComplete(UINT uid) override;
  // Writes the user's choice into the answer record, then ends as the base does.
  void OnOK() override;
  // Group 5 brings the answer of the program's signature lookup; every group goes on to the base.
  void SendNotification(AppEvent event, LPARAM value) override;

  int32_t kind;
  AlertTexts* detail;
  // Non-zero: the user takes part in the community, so samples are always sent.
  int32_t community = 0;
  // The program's signature lookup of the safe-desktop check, until its answer has been shown.
  CGetFileSignature* signatureRequest = nullptr;
  void* answer;

 private:
  void FillBlockedThreat();
  void FillBlockedThreatOptions(uint32_t itemFlags, uint32_t scanFlags);
  void FillHiddenItems();
  void FillThreatDetected();
  void FillBehaviorShield();
  void FillFileReputation();
  void FillAutoSandbox();
  void FillSafeDesktopProgram();
  void StartSignatureLookup(const char16_t* path);
  void ShowSignature();
  void MarkSigned(const char16_t* word);
  void ReleaseSignatureLookup();
  void FillCertificateException();
  void FillSubmitBox();

  void AnswerBlockedThreat();
  void AnswerHiddenItems();
  void AnswerThreatDetected();
  void AnswerBehaviorShield();
  void AnswerFileReputation();
  void AnswerAutoSandbox();
  void RememberAutoSandboxAnswer(int32_t choice);
  void AnswerCertificateException();
  void SaveSubmitChoice();

  // Element operations: a missing element is left alone; a null text leaves the text.
  void SetText(std::u16string_view id, const char16_t* text) const;
  void SetText(std::u16string_view id, const std::u16string& text) const { SetText(id, text.c_str()); }
  void Remove(std::u16string_view id) const;
  void SetAttribute(std::u16string_view id, const char* name, const char16_t* value) const;
  void Collapse(std::u16string_view id) const;
  void SetStates(std::u16string_view id, UINT set, UINT clear) const;
  bool IsChecked(std::u16string_view id) const;
  std::u16string ControlWord(std::u16string_view id) const;

  ZmAppContext& context_;
};
