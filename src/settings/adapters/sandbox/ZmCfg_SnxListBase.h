#pragma once

// The sandbox lists kept as one text per entry in the sandbox configuration: a page's rows of one cell each.
// Saving replaces the engine's list with the rows: every current entry is removed, then every row added; when an
// addition fails, the removed entries not yet back are added again in their former order, so a failure never
// leaves the list emptied.

#include <span>
#include <string>
#include <vector>

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_ListView.h"

class ZmCfg_SnxListBase : public EngineBoundAdapter<ZmCfg_ListView> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // The open configuration's entries, one cell each; the close's result.
  [[nodiscard]] DWORD Load() override;
  // The first failure of ReadEntries or AddEntry; 0 when all succeeded.
  [[nodiscard]] DWORD Save() override;

  virtual void ReleaseListBuffer(BYTE* buffer);
  // The entries of the list, read through GetEntryBuffer.
  virtual DWORD ReadEntries(HANDLE config, std::vector<std::u16string>& entries);
  // The engine's buffer and its size in bytes.
  virtual DWORD GetEntryBuffer(HANDLE config, BYTE** buffer, DWORD* size) = 0;
  virtual DWORD AddEntry(HANDLE config, const std::u16string& text) = 0;
  virtual DWORD RemoveEntry(HANDLE config, const std::u16string& text) = 0;

 protected:
  // The texts of the buffer that belong to this list.
  virtual std::vector<std::u16string> EntriesOf(std::span<const BYTE> buffer) const = 0;

 private:
  void PutBack(HANDLE config, const std::vector<std::u16string>& removed, const std::vector<std::u16string>& added);
};
