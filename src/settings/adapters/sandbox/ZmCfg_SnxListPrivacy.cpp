/*
 * Turns the engine's privacy records into rows of five cells and the rows back into records. Load
 * appends one row per record; Save packs all rows into one buffer and passes it on in a single
 * call. Both go straight to the engine, without a sandbox session.
 */
#include "settings/adapters/sandbox/ZmCfg_SnxListPrivacy.h"

#include <new>
#include <optional>
#include <span>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "pages/LoadResString.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "settings/adapters/sandbox/PrivacyItemStrings.h"
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace {

constexpr size_t kCellsPerRow = 5;
constexpr DWORD kIncompleteRows = static_cast<DWORD>(-1);
constexpr int32_t kStateOn = 1;
constexpr int32_t kStateOff = 2;

// The localized name of a known id; the record's own text for an unknown or empty one.
std::u16string NameOf(const sandbox::PrivacyRecord& record) {
  // 0 stands for no string here and leads to the record's own text.
  const UINT string = record.id.empty() ? 0 : GetPrivacyItemStringId(record.id.c_str());
  std::u16string name;
  if (string != 0 && LoadResString(name, string) > 0) {
    return name;
  }
  return record.text;
}

sandbox::PrivacyRecord RecordOf(const std::u16string* row) {
  const int32_t state = crt::LeadingInt32(row[0]);
  const uint32_t flags =
      (row[2] == u"1" ? sandbox::kPrivacyOptionA : 0) | (row[3] == u"1" ? sandbox::kPrivacyOptionB : 0);
  // Load writes "-1" for every state but 1, so any such state is saved as 2. The id in the last
  // cell goes before the name in the record.
  return {state == -1 ? kStateOff : state, flags, row[4], row[1]};
}

}  // namespace

std::u16string ZmCfg_SnxListPrivacy::GetKey() const { return u"RW_SNX_LIST_PRIVACY"; }

DWORD ZmCfg_SnxListPrivacy::Load() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  BYTE* buffer = nullptr;
  DWORD size = 0;
  const DWORD status = core->GetSandboxPrivacyList(0, &buffer, &size);
  // Success without a buffer adds no rows and returns 0.
  if (status != ERROR_SUCCESS || buffer == nullptr) {
    return status;
  }
  for (const sandbox::PrivacyRecord& record : sandbox::ReadPrivacyRecords(std::span<const BYTE>(buffer, size))) {
    GetCells().insert(GetCells().end(), {record.state == kStateOn ? u"1" : u"-1", NameOf(record),
                                         (record.flags & sandbox::kPrivacyOptionA) != 0 ? u"1" : u"0",
                                         (record.flags & sandbox::kPrivacyOptionB) != 0 ? u"1" : u"0", record.id});
  }
  core->FreeBuffer(buffer);
  return ERROR_SUCCESS;
}

DWORD ZmCfg_SnxListPrivacy::Save() {
  const Cells& cells = GetCells();
  // RecordOf reads five cells from its pointer, so a partial row must be refused first: 12 cells
  // leave a remainder of 2. No cells at all pass and give no records.
  if (cells.size() % kCellsPerRow != 0) {
    return kIncompleteRows;
  }
  std::optional<std::vector<BYTE>> buffer;
  try {
    std::vector<sandbox::PrivacyRecord> records;
    for (size_t row = 0; row < cells.size(); row += kCellsPerRow) {
      records.push_back(RecordOf(&cells[row]));
    }
    // Copying the records can run out of memory as well, so it stays inside the try and ends in an
    // error code.
    buffer = sandbox::BuildPrivacyRecords(records);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  if (!buffer) {
    return kIncompleteRows;
  }
  IZemroCore* core = Application().Core();
  return core != nullptr ? core->SetSandboxPrivacyList(0, buffer->data(), static_cast<DWORD>(buffer->size()))
                         : kNoCoreInterface;
}
