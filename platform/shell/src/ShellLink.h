/*
 * Declares one COM object that serves both IShellLinkW, which edits a shortcut's fields, and
 * IPersistFile, which loads and saves them. Both interfaces work on the same `fields_`, so what a
 * setter changes is what the next Save writes.
 */
#pragma once

#include <string>

#include "ShellLinkFile.h"
#include "com/ComObject.h"
#include "shell/ShellLink.h"

namespace shell {

// A shortcut being edited: its fields, and the file it was loaded from or last saved to.
class ShellLink final : public com::ComObject<IShellLinkW, IPersistFile> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;

  HRESULT GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW* data, DWORD flags) override;
  HRESULT GetIDList(PIDLIST_ABSOLUTE* list) override;
  HRESULT SetIDList(PCIDLIST_ABSOLUTE list) override;
  HRESULT GetDescription(LPWSTR name, int capacity) override;
  HRESULT SetDescription(LPCWSTR name) override;
  HRESULT GetWorkingDirectory(LPWSTR folder, int capacity) override;
  HRESULT SetWorkingDirectory(LPCWSTR folder) override;
  HRESULT GetArguments(LPWSTR arguments, int capacity) override;
  HRESULT SetArguments(LPCWSTR arguments) override;
  HRESULT GetHotkey(WORD* hotkey) override;
  HRESULT SetHotkey(WORD hotkey) override;
  HRESULT GetShowCmd(int* showCommand) override;
  HRESULT SetShowCmd(int showCommand) override;
  HRESULT GetIconLocation(LPWSTR iconPath, int capacity, int* index) override;
  HRESULT SetIconLocation(LPCWSTR iconPath, int index) override;
  HRESULT SetRelativePath(LPCWSTR path, DWORD reserved) override;
  HRESULT Resolve(HWND window, DWORD flags) override;
  HRESULT SetPath(LPCWSTR file) override;

  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT IsDirty() override;
  HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
  HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
  HRESULT SaveCompleted(LPCOLESTR fileName) override;
  HRESULT GetCurFile(LPOLESTR* fileName) override;

 private:
  // Refuses null with E_INVALIDARG, leaving the field and the dirty mark alone; otherwise copies
  // the text and sets the mark.
  HRESULT SetText(std::u16string& field, LPCWSTR text);

  ShellLinkFields fields_;
  // Empty until a Load or a remembered Save succeeds; Save without a name depends on it.
  std::u16string currentFile_;
  // Set by a setter even when the new value equals the old one.
  bool dirty_ = false;
};

}  // namespace shell
