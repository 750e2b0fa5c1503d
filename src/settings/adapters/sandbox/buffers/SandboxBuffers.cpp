/*
 * Turns the engine's byte buffers into vectors of entries and back. Each reader walks the buffer
 * with an offset, takes one entry, and advances by exactly the bytes that entry occupies, until
 * the closing entry or the end of the data. The builders write the same layout and rely on freshly
 * grown bytes being zero for terminators and unused fields. Layout changes must therefore be made
 * in a reader and its builder together.
 */
#include "settings/adapters/sandbox/buffers/SandboxBuffers.h"

namespace sandbox {
namespace {

std::optional<uint32_t> WordAt(std::span<const BYTE> buffer, size_t offset) {
  // The offset is compared first because the sizes are unsigned and the subtraction would wrap;
  // adding 4 to the offset instead could overflow. At offset 3 of 6 bytes only 3 remain, so there
  // is no word.
  if (offset > buffer.size() || buffer.size() - offset < 4) {
    return std::nullopt;
  }
  return static_cast<uint32_t>(buffer[offset]) | static_cast<uint32_t>(buffer[offset + 1]) << 8 |
         static_cast<uint32_t>(buffer[offset + 2]) << 16 | static_cast<uint32_t>(buffer[offset + 3]) << 24;
}

// The zero-terminated text at the offset, at most `limit` units; nothing when no terminator comes first.
std::optional<std::u16string> TextAt(std::span<const BYTE> buffer, size_t offset, size_t limit = SIZE_MAX) {
  std::u16string text;
  for (size_t at = offset; at <= buffer.size() && buffer.size() - at >= 2 && text.size() < limit; at += 2) {
    const auto unit = static_cast<char16_t>(buffer[at] | buffer[at + 1] << 8);
    if (unit == u'\0') {
      return text;
    }
    text.push_back(unit);
  }
  return std::nullopt;
}

// An id filling its whole field without a terminator is taken as it stands.
std::u16string IdAt(std::span<const BYTE> buffer, size_t offset) {
  // Does no bounds check: the caller must have 128 bytes from the offset. ReadPrivacyRecords
  // ensures this by asking for 140 bytes, of which the id takes 8 to 135.
  std::u16string id;
  for (size_t unit = 0; unit < kPrivacyIdUnits; ++unit) {
    const size_t at = offset + 2 * unit;
    const auto value = static_cast<char16_t>(buffer[at] | buffer[at + 1] << 8);
    if (value == u'\0') {
      break;
    }
    id.push_back(value);
  }
  return id;
}

// The four bytes must already exist; the buffer is not grown here.
void PutWord(std::vector<BYTE>& out, size_t offset, uint32_t word) {
  for (size_t i = 0; i < 4; ++i) {
    out[offset + i] = static_cast<BYTE>(word >> (8 * i));
  }
}

// Writes no terminator; the zero bytes already in the buffer serve as one.
void PutText(std::vector<BYTE>& out, size_t offset, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    out[offset + 2 * i] = static_cast<BYTE>(text[i] & 0xFF);
    out[offset + 2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
  }
}

void AppendWord(std::vector<BYTE>& out, uint32_t word) {
  out.resize(out.size() + 4);
  PutWord(out, out.size() - 4, word);
}

void AppendText(std::vector<BYTE>& out, const std::u16string& text) {
  const size_t offset = out.size();
  // One unit more than the text, left zero by the resize, is the terminator.
  out.resize(offset + 2 * (text.size() + 1));
  PutText(out, offset, text);
}

size_t TextBytes(const std::u16string& text) { return 2 * (text.size() + 1); }

}  // namespace

std::vector<VirtEntry> ReadVirtEntries(std::span<const BYTE> buffer) {
  std::vector<VirtEntry> entries;
  for (size_t at = 0;;) {
    const std::optional<uint32_t> kind = WordAt(buffer, at);
    const std::optional<std::u16string> text = kind ? TextAt(buffer, at + 4) : std::nullopt;
    // The list ends at an empty text and not at kind 0, which is a valid kind.
    if (!text || text->empty()) {
      return entries;
    }
    entries.push_back({static_cast<int32_t>(*kind), *text});
    // An entry with the text "C:" takes 4 + 6 = 10 bytes.
    at += 4 + TextBytes(*text);
  }
}

std::vector<std::u16string> ReadTextList(std::span<const BYTE> buffer) {
  std::vector<std::u16string> texts;
  for (size_t at = 0;;) {
    const std::optional<std::u16string> text = TextAt(buffer, at);
    if (!text || text->empty()) {
      return texts;
    }
    texts.push_back(*text);
    at += TextBytes(*text);
  }
}

std::vector<ProcessEntry> ReadProcessEntries(std::span<const BYTE> buffer) {
  std::vector<ProcessEntry> entries;
  for (size_t at = 0;;) {
    const std::optional<uint32_t> id = WordAt(buffer, at);
    // A word found at this offset proves that it lies within the buffer, so the subtraction cannot
    // wrap. The full head must fit before the second word is dereferenced below; its last four
    // bytes are not read.
    const bool headFits = id && buffer.size() - at >= kProcessHeadSize;
    const std::optional<std::u16string> text = headFits ? TextAt(buffer, at + kProcessHeadSize) : std::nullopt;
    if (!text || text->empty()) {
      return entries;
    }
    entries.push_back({*id, *WordAt(buffer, at + 4), *text});
    at += kProcessHeadSize + TextBytes(*text);
  }
}

std::vector<PrivacyRecord> ReadPrivacyRecords(std::span<const BYTE> buffer) {
  std::vector<PrivacyRecord> records;
  // The offset can pass the end: in a 140-byte buffer a one-unit text ends at byte 140, but the
  // step is 142. The first comparison stops the loop before the subtraction wraps.
  for (size_t at = 0; at <= buffer.size() && buffer.size() - at >= kPrivacyRecordSize;) {
    const std::optional<std::u16string> text = TextAt(buffer, at + kPrivacyTextOffset);
    const std::u16string id = IdAt(buffer, at + kPrivacyIdOffset);
    // Unlike in the other lists, an empty text alone does not end this one; a record with an id is
    // kept.
    if (!text || (id.empty() && text->empty())) {
      break;
    }
    records.push_back({static_cast<int32_t>(*WordAt(buffer, at)), *WordAt(buffer, at + 4), id, *text});
    // The fixed part already covers the terminator, so only the text's own units are added: three
    // units make 146 bytes.
    at += kPrivacyRecordSize + 2 * text->size();
  }
  return records;
}

std::vector<BYTE> BuildVirtEntries(const std::vector<VirtEntry>& entries) {
  std::vector<BYTE> out;
  for (const VirtEntry& entry : entries) {
    if (!entry.text.empty()) {
      AppendWord(out, static_cast<uint32_t>(entry.kind));
      AppendText(out, entry.text);
    }
  }
  // The closing entry is six zero bytes: the kind and a lone terminator.
  AppendWord(out, 0);
  AppendText(out, u"");
  return out;
}

std::vector<BYTE> BuildTextList(const std::vector<std::u16string>& texts) {
  std::vector<BYTE> out;
  for (const std::u16string& text : texts) {
    if (!text.empty()) {
      AppendText(out, text);
    }
  }
  AppendText(out, u"");
  return out;
}

std::vector<BYTE> BuildProcessEntries(const std::vector<ProcessEntry>& entries) {
  std::vector<BYTE> out;
  const auto append = [&](const ProcessEntry& entry) {
    const size_t offset = out.size();
    out.resize(offset + kProcessHeadSize);
    PutWord(out, offset, entry.processId);
    PutWord(out, offset + 4, entry.parentProcessId);
    AppendText(out, entry.text);
  };
  for (const ProcessEntry& entry : entries) {
    if (!entry.text.empty()) {
      append(entry);
    }
  }
  // A default entry gives 14 zero bytes. It goes straight to the lambda because the loop's test
  // would drop its empty text.
  append({});
  return out;
}

std::optional<std::vector<BYTE>> BuildPrivacyRecords(const std::vector<PrivacyRecord>& records) {
  size_t size = kPrivacyRecordSize;
  for (const PrivacyRecord& record : records) {
    // An id of 64 units would leave no room for its terminator. IdAt can return one, so a list
    // that was read is not sure to be writable; one such id refuses the whole list.
    if (record.id.size() >= kPrivacyIdUnits) {
      return std::nullopt;
    }
    size += kPrivacyRecordSize + 2 * record.text.size();
  }
  // Zeros fill the rest of each id field and end both texts, as PutText writes only the units.
  std::vector<BYTE> out(size, 0);
  size_t at = 0;
  for (const PrivacyRecord& record : records) {
    if (record.id.empty() && record.text.empty()) {
      continue;
    }
    PutWord(out, at, static_cast<uint32_t>(record.state));
    PutWord(out, at + 4, record.flags);
    PutText(out, at + kPrivacyIdOffset, record.id);
    PutText(out, at + kPrivacyTextOffset, record.text);
    at += kPrivacyRecordSize + 2 * record.text.size();
  }
  // Records skipped above were counted in the size; this cuts their room away and leaves one zero
  // record as the closing entry.
  out.resize(at + kPrivacyRecordSize);
  return out;
}

}  // namespace sandbox
