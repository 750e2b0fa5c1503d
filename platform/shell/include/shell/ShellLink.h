#pragma once

// Shortcut files: the shell link object (IShellLinkW) saved and loaded through IPersistFile, home
// identifiers and method order. A shortcut here is a small UTF-8 text file of our own, not the home
// binary format:
//   [ZmShellLink]
//   Target=<path>
//   Arguments=<text>
//   WorkingDirectory=<path>
//   IconLocation=<path>
//   IconIndex=<decimal>
//   Description=<text>
//   Hotkey=<decimal>
//   ShowCommand=<decimal>
// In values "%" is written "%25", carriage return "%0D" and line feed "%0A"; unknown keys are ignored
// when loading. Saving replaces the file atomically (a temporary file in the same folder, renamed over it).

#include "com/Guid.h"
#include "com/Unknown.h"
#include "shell/ItemIdList.h"

struct WIN32_FIND_DATAW;

inline constexpr CLSID CLSID_ShellLink = com::GuidLiteral("00021401-0000-0000-C000-000000000046");
inline constexpr IID IID_IShellLinkW = com::GuidLiteral("000214F9-0000-0000-C000-000000000046");
inline constexpr IID IID_IPersist = com::GuidLiteral("0000010C-0000-0000-C000-000000000046");
inline constexpr IID IID_IPersistFile = com::GuidLiteral("0000010B-0000-0000-C000-000000000046");

inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;

struct IShellLinkW : IUnknown {
  virtual HRESULT GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW* data, DWORD flags) = 0;
  virtual HRESULT GetIDList(PIDLIST_ABSOLUTE* list) = 0;
  virtual HRESULT SetIDList(PCIDLIST_ABSOLUTE list) = 0;
  virtual HRESULT GetDescription(LPWSTR name, int capacity) = 0;
  virtual HRESULT SetDescription(LPCWSTR name) = 0;
  virtual HRESULT GetWorkingDirectory(LPWSTR folder, int capacity) = 0;
  virtual HRESULT SetWorkingDirectory(LPCWSTR folder) = 0;
  virtual HRESULT GetArguments(LPWSTR arguments, int capacity) = 0;
  virtual HRESULT SetArguments(LPCWSTR arguments) = 0;
  virtual HRESULT GetHotkey(WORD* hotkey) = 0;
  virtual HRESULT SetHotkey(WORD hotkey) = 0;
  virtual HRESULT GetShowCmd(int* showCommand) = 0;
  virtual HRESULT SetShowCmd(int showCommand) = 0;
  virtual HRESULT GetIconLocation(LPWSTR iconPath, int capacity, int* index) = 0;
  virtual HRESULT SetIconLocation(LPCWSTR iconPath, int index) = 0;
  virtual HRESULT SetRelativePath(LPCWSTR path, DWORD reserved) = 0;
  virtual HRESULT Resolve(HWND window, DWORD flags) = 0;
  virtual HRESULT SetPath(LPCWSTR file) = 0;

 protected:
  ~IShellLinkW() = default;
};

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* clsid) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistFile : IPersist {
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(LPCOLESTR fileName, DWORD mode) = 0;
  virtual HRESULT Save(LPCOLESTR fileName, BOOL remember) = 0;
  virtual HRESULT SaveCompleted(LPCOLESTR fileName) = 0;
  virtual HRESULT GetCurFile(LPOLESTR* fileName) = 0;

 protected:
  ~IPersistFile() = default;
};
