/*
 * Implements a shortcut object whose setters change fields in memory and whose Load and Save move
 * all the fields between memory and a file. Setting a field marks the object dirty; a successful
 * Load clears the mark, as does a Save that makes its file the current one. The getters of text
 * fields go through CopyOut and the setters through SetText. Nothing reaches the disk until Save
 * is called.
 */
#include "ShellLink.h"

#include <algorithm>
#include <cstring>

#include "com/ComInit.h"
#include "crt/Utf.h"

namespace shell {

namespace {

// Copies as much of the text as fits with its terminator, as the home getters do.
HRESULT CopyOut(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) {
    return E_INVALIDARG;
  }
  // One unit is kept for the terminator: with a capacity of 5, "notepad" comes out as "note". The
  // cut is not reported; the result is still S_OK.
  const size_t count = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.begin(), count, buffer);
  buffer[count] = u'\0';
  return S_OK;
}

}  // namespace

HRESULT ShellLink::QueryInterface(REFIID iid, void** object) {
  if (!object) {
    return E_POINTER;
  }
  // Both interfaces derive from IUnknown, so IUnknown must be answered through the same one each
  // time: COM clients compare these pointers to tell whether two interfaces belong to one object.
  if (iid == IID_IUnknown || iid == IID_IShellLinkW) {
    return Give<IShellLinkW>(this, object);
  }
  if (iid == IID_IPersist || iid == IID_IPersistFile) {
    return Give<IPersistFile>(this, object);
  }
  return NoInterface(object);
}

HRESULT ShellLink::SetText(std::u16string& field, LPCWSTR text) {
  if (!text) {
    return E_INVALIDARG;
  }
  field = text;
  dirty_ = true;
  return S_OK;
}

HRESULT ShellLink::GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW*, DWORD) {
  const HRESULT copied = CopyOut(fields_.target, file, capacity);
  if (FAILED(copied)) {
    return copied;
  }
  // With no target the buffer still receives an empty string, and S_FALSE marks the case.
  return fields_.target.empty() ? S_FALSE : S_OK;
}

HRESULT ShellLink::GetIDList(PIDLIST_ABSOLUTE* list) {
  // Cleared although the call fails, so that the caller is not left holding an unset pointer.
  if (list) {
    *list = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT ShellLink::SetIDList(PCIDLIST_ABSOLUTE) { return E_NOTIMPL; }
HRESULT ShellLink::GetDescription(LPWSTR name, int capacity) { return CopyOut(fields_.description, name, capacity); }
HRESULT ShellLink::SetDescription(LPCWSTR name) { return SetText(fields_.description, name); }

HRESULT ShellLink::GetWorkingDirectory(LPWSTR folder, int capacity) {
  return CopyOut(fields_.workingDirectory, folder, capacity);
}

HRESULT ShellLink::SetWorkingDirectory(LPCWSTR folder) { return SetText(fields_.workingDirectory, folder); }
HRESULT ShellLink::GetArguments(LPWSTR arguments, int capacity) {
  return CopyOut(fields_.arguments, arguments, capacity);
}
HRESULT ShellLink::SetArguments(LPCWSTR arguments) { return SetText(fields_.arguments, arguments); }

HRESULT ShellLink::GetHotkey(WORD* hotkey) {
  if (!hotkey) {
    return E_INVALIDARG;
  }
  *hotkey = fields_.hotkey;
  return S_OK;
}

HRESULT ShellLink::SetHotkey(WORD hotkey) {
  fields_.hotkey = hotkey;
  dirty_ = true;
  return S_OK;
}

HRESULT ShellLink::GetShowCmd(int* showCommand) {
  if (!showCommand) {
    return E_INVALIDARG;
  }
  *showCommand = fields_.showCommand;
  return S_OK;
}

HRESULT ShellLink::SetShowCmd(int showCommand) {
  fields_.showCommand = showCommand;
  dirty_ = true;
  return S_OK;
}

HRESULT ShellLink::GetIconLocation(LPWSTR iconPath, int capacity, int* index) {
  if (!index) {
    return E_INVALIDARG;
  }
  *index = fields_.iconIndex;
  return CopyOut(fields_.iconPath, iconPath, capacity);
}

HRESULT ShellLink::SetIconLocation(LPCWSTR iconPath, int index) {
  fields_.iconIndex = index;
  // A null path clears the icon path instead of failing, so the index set above never changes
  // alone.
  return SetText(fields_.iconPath, iconPath ? iconPath : u"");
}

HRESULT ShellLink::SetRelativePath(LPCWSTR path, DWORD) { return path ? S_OK : E_INVALIDARG; }
HRESULT ShellLink::Resolve(HWND, DWORD) { return S_OK; }
HRESULT ShellLink::SetPath(LPCWSTR file) { return SetText(fields_.target, file); }

HRESULT ShellLink::GetClassID(CLSID* clsid) {
  if (!clsid) {
    return E_POINTER;
  }
  *clsid = CLSID_ShellLink;
  return S_OK;
}

HRESULT ShellLink::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

HRESULT ShellLink::Load(LPCOLESTR fileName, DWORD) {
  if (!fileName) {
    return E_INVALIDARG;
  }
  // Reads into a separate value, so a failed load leaves the fields, the current file and the
  // dirty mark as they were.
  ShellLinkFields loaded;
  const DWORD error = LoadShellLinkFile(fileName, loaded);
  if (error != 0) {
    return HRESULT_FROM_WIN32(error);
  }
  fields_ = loaded;
  currentFile_ = fileName;
  dirty_ = false;
  return S_OK;
}

HRESULT ShellLink::Save(LPCOLESTR fileName, BOOL remember) {
  // A null name means the current file; when there is none either, the call fails before writing.
  const std::u16string file = fileName ? std::u16string(fileName) : currentFile_;
  if (file.empty()) {
    return E_INVALIDARG;
  }
  const DWORD error = SaveShellLinkFile(file, fields_);
  if (error != 0) {
    return HRESULT_FROM_WIN32(error);
  }
  // Saving under a given name without `remember` writes a copy: the object keeps its current file
  // and its dirty mark.
  if (remember || !fileName) {
    currentFile_ = file;
    dirty_ = false;
  }
  return S_OK;
}

HRESULT ShellLink::SaveCompleted(LPCOLESTR) { return S_OK; }

HRESULT ShellLink::GetCurFile(LPOLESTR* fileName) {
  if (!fileName) {
    return E_POINTER;
  }
  *fileName = nullptr;
  if (currentFile_.empty()) {
    return S_FALSE;
  }
  // Includes the terminator: a name of 8 units takes 18 bytes. The caller owns the block and frees
  // it with CoTaskMemFree.
  const size_t bytes = (currentFile_.size() + 1) * sizeof(char16_t);
  *fileName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (!*fileName) {
    return E_OUTOFMEMORY;
  }
  std::memcpy(*fileName, currentFile_.c_str(), bytes);
  return S_OK;
}

}  // namespace shell
