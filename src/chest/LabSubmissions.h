#pragma once

// Sending items to the lab: a quarantined file for analysis, or the false-positive report of an address. The
// submit-file dialog that sends them is the sink's; without a sink nothing is sent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

struct UrlFalsePositive {
  std::u16string address;
  std::u16string detectionName;
  std::u16string properties;
};

class LabSubmissionSink {
 public:
  virtual ~LabSubmissionSink() = default;

  virtual void SubmitChestEntry(DWORD chestId) = 0;
  virtual void ReportUrlFalsePositive(const UrlFalsePositive& report) = 0;
};

// The caller keeps the sink alive while it is in use; nullptr sends nothing from now on.
void UseLabSubmissionSink(LabSubmissionSink* sink);

// Submits the entry only when this computer's chest holds it. Answers 0.
DWORD SubmitChestEntryToLab(DWORD chestId);
// "address detection Props properties"; a text without a blank, or without " Props " after it, is ignored.
void ReportUrlFalsePositive(std::u16string_view text);
std::optional<UrlFalsePositive> ParseUrlFalsePositive(std::u16string_view text);
