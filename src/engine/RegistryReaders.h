#pragma once

// Typed registry reads with the registry view the caller chooses (0, KEY_WOW64_32KEY or
// KEY_WOW64_64KEY). Each answers false with the reason in the thread's last error and leaves its out
// value untouched unless it succeeds, so callers preset their defaults.

#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "registry/Registry.h"

bool RegReadValue(HKEY root, LPCWSTR subKey, LPCWSTR valueName, std::vector<BYTE>& data, DWORD& type, REGSAM view);
// REG_SZ or REG_EXPAND_SZ of an even byte length, cut at its first NUL; REG_EXPAND_SZ comes expanded.
bool RegReadString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, std::u16string& text, REGSAM view);
// A REG_DWORD of exactly four bytes under HKEY_LOCAL_MACHINE.
bool RegReadDwordHklm(LPCWSTR subKey, LPCWSTR valueName, DWORD& value, REGSAM view);
