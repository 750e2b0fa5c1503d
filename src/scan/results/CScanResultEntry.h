#pragma once

// One item a scan session found, as a row of the results grid: its own values beside the cell texts. Rows are
// copied by value to the worker that applies actions and back in each row update.

#include <cstdint>
#include <string>

#include "behaviors/CVGridRow.h"
#include "crt/WinTypes.h"

class ZmAppContext;

// The action codes of an item's status word: its top byte, of which only the low four bits count.
inline constexpr DWORD kActionCodeMask = 0x0F000000;
inline constexpr DWORD kStatusTopByte = 0xFF000000;
inline constexpr DWORD kDeletedCode = 0x02000000;
inline constexpr DWORD kRepairedCode = 0x03000000;
inline constexpr DWORD kMovedToChestCode = 0x06000000;
inline constexpr DWORD kNoActionCode = 0x08000000;
inline constexpr DWORD kFixedCode = 0x09000000;
// An action whose outcome shows as a warning.
inline constexpr DWORD kWarningFlag = 0x400;

inline constexpr int32_t kScanErrorKind = 3;
inline constexpr size_t kResultCells = 7;
inline constexpr size_t kObjectCell = 0;
inline constexpr size_t kKindCell = 1;
inline constexpr size_t kDetectionCell = 2;
inline constexpr size_t kActionCell = 3;
inline constexpr size_t kOutcomeCell = 4;

enum class ItemOutcome { kOk = 0, kWarning = 1, kError = 2 };

class CScanResultEntry : public CVGridRow {
 public:
  CScanResultEntry();
  CScanResultEntry(const CScanResultEntry& other);
  CScanResultEntry& operator=(const CScanResultEntry& other);
  ~CScanResultEntry() override = default;

  // The object's display form, the kind and detection texts, whether an action can be chosen ("act") and the
  // outcome's class and text.
  void FillCells(HELEMENT row) const override;
  // The outcome of an action on the item, given the status it left and the code to explain an error with.
  void SetOutcome(DWORD resultStatus, ItemOutcome outcome, DWORD code);

  std::u16string action = u"fix";
  std::u16string detectionName;
  std::u16string resultClass;
  int32_t kind = -1;
  DWORD errorCode = 0;
  DWORD status = 0;
  uint64_t itemValue = 0;
  bool actionable = true;
  bool inMemory = false;
  // Given at listing, so an update from the worker finds its row however the user has sorted the list since.
  uint32_t rowId = 0;
  // The application whose engine gives the object's display form; without one the object shows as it is named.
  const ZmAppContext* context = nullptr;
};

// The display text of an action word (string 416, 417, 418, 595); empty for any other word.
std::u16string ActionDisplayText(std::u16string_view action);
// String 415 filled with the code's error text and the code.
std::u16string ErrorOutcomeText(DWORD code);
