#pragma once

// Sending items to the lab: a quarantined file with its analysis report, or the false-positive report of a web
// address. The submit-file dialog that sends them is shown by the chest's submit host; without one nothing is sent.

#include <optional>
#include <string_view>

#include "chest/ui/ChestEntryInfo.h"
#include "chest/ui/LabReports.h"
#include "crt/WinTypes.h"

// Extracts the entry into a temporary copy, which is deleted again on every path, and offers it with its report;
// `falsePositive` marks the request as a false positive. When it was sent the entry's SubmitTime becomes now. False,
// with nothing shown, when no temporary file could be had.
bool SendChestEntryReport(ChestEntryInfo& entry, HANDLE handle, bool falsePositive);
// Submits the entry of this computer's chest as a false positive, whatever its category and size; the new
// SubmitTime is not written to the chest. Answers 0.
DWORD SubmitChestEntryToLab(DWORD chestId);
// "address detection Props properties"; a text without a blank, or without " Props " after it, is ignored.
void ReportUrlFalsePositive(std::u16string_view text);
std::optional<UrlFalsePositive> ParseUrlFalsePositive(std::u16string_view text);
