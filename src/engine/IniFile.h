#pragma once

// The suite's INI documents: read whole under a shared lock, written whole under an exclusive one, in
// the encoding they were read in (a new document is UTF-16 little-endian), with dotted section names
// nested. A save writes a flushed temporary file beside the document and renames it over the old one, so
// a full disk or a crash mid-save leaves the previous document whole. Errors go to the thread's last error.

#include <optional>
#include <string>
#include <string_view>

#include "engine/IniSection.h"
#include "engine/IniText.h"

class IniFile {
 public:
  IniSection& root() { return root_; }
  const IniSection& root() const { return root_; }
  IniSection& GetSection(std::u16string_view name) { return root_.GetSection(name); }

  engine::IniEncoding encoding() const { return encoding_; }
  void SetEncoding(engine::IniEncoding encoding) { encoding_ = encoding; }

  // Empties the document and returns it to UTF-16 little-endian.
  void Clear();
  // Replaces the document with the one the bytes hold; comments and lines that are neither a header
  // nor a key line are dropped.
  void Parse(std::string_view bytes);
  // The file's bytes, or nothing when the encoding is not one of the three.
  std::optional<std::string> Serialize() const;

  // The document keeps its content when the file cannot be opened, locked or read.
  bool Load(const std::u16string& path);
  bool Save(const std::u16string& path) const;

 private:
  void ParseLine(std::u16string_view line, IniSection*& current);

  IniSection root_;
  engine::IniEncoding encoding_ = engine::IniEncoding::kUtf16LittleEndian;
};

// The value, or the default when the file cannot be loaded (the last error then tells why) or has no
// such key.
std::u16string ReadIniValue(const std::u16string& path, std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue);
