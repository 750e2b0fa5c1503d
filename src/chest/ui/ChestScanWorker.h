#pragma once

// The chest scan's worker thread: the suite's task library scans the scan folder and reports each file; the
// worker writes the new detection names into the chest and posts the current file and each accepted name to the
// dialog. It posts kChestScanEndedMessage when it is done, stopped or not.

#include <memory>
#include <string>

#include "chest/ui/ChestScanContext.h"
#include "crt/WinTypes.h"
#include "suite/task/ScanData.h"

void ChestScanWorker(std::shared_ptr<ChestScanContext> context);
void RunChestScan(ChestScanContext& context);

// The task library's callbacks; the context is reached through the item's scan-data record.
DWORD ShouldStopScan(TSK_SCAN_ITEM* item, BYTE* stop);
DWORD OnScannedItem(TSK_SCAN_ITEM* item, BYTE aboutToScan, BYTE* stop, LPCWSTR path);

// Writes `name` as the entry's Virus value and hands it to the dialog when the chest took it.
void SetEntryVirus(ChestScanContext& context, int index, const std::u16string& name);
