#include "modules/SystemModules.h"

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/ShellRoles.h"

namespace {

using IsWow64ProcessFunction = BOOL (*)(HANDLE, BOOL*);

int AnswerSeven() { return 7; }

TEST(SystemModules, AnswerTheFunctionsLookedUpByName) {
  HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
  ASSERT_NE(kernel, nullptr);
  // The same handle comes back whatever the letter case, with or without the extension, and with a
  // folder in front.
  EXPECT_EQ(LoadLibraryW(u"KERNEL32"), kernel);
  EXPECT_EQ(GetModuleHandleW(u"C:\\Windows\\system32\\Kernel32.DLL"), kernel);
  EXPECT_TRUE(FreeLibrary(kernel));
  auto isWow64 = reinterpret_cast<IsWow64ProcessFunction>(GetProcAddress(kernel, "IsWow64Process"));
  ASSERT_NE(isWow64, nullptr);
  BOOL wow64 = FALSE;
  // Minus one is the pseudo handle of the current process, so no process has to be opened.
  EXPECT_TRUE(isWow64(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)), &wow64));
  EXPECT_TRUE(wow64);
  // Clearing the error first proves that the failed lookup set it, not an earlier call.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(kernel, "NoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

TEST(SystemModules, TakeFunctionsOtherLibrariesRegister) {
  modules::RegisterSystemExport(u"user32.dll", "AnswerSeven", reinterpret_cast<FARPROC>(&AnswerSeven));
  auto function = reinterpret_cast<int (*)()>(GetProcAddress(GetModuleHandleW(u"user32.dll"), "AnswerSeven"));
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function(), 7);
  EXPECT_NE(GetModuleHandleW(u"shell32.dll"), GetModuleHandleW(u"user32.dll"));
}

int AnswerEight() { return 8; }

// GetProcAddress takes an ordinal in place of the name pointer: a number that fits 16 bits, with
// the rest of the pointer zero.
LPCSTR Ordinal(WORD number) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(number)); }

TEST(SystemModules, AnswerAFunctionRegisteredByOrdinalOnlyByItsNumber) {
  modules::RegisterSystemOrdinal(u"shell32.dll", 9001, reinterpret_cast<FARPROC>(&AnswerEight));
  HMODULE shell32 = GetModuleHandleW(u"shell32.dll");
  auto function = reinterpret_cast<int (*)()>(GetProcAddress(shell32, Ordinal(9001)));
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function(), 8);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(shell32, Ordinal(9002)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  {
    // An ordinal has no name to withhold, so OrdinalExportName makes the key under which it is
    // hidden.
    modules::ScopedWithheldExport olderSystem(u"shell32.dll", modules::OrdinalExportName(9001));
    EXPECT_EQ(GetProcAddress(shell32, Ordinal(9001)), nullptr);
  }
  EXPECT_NE(GetProcAddress(shell32, Ordinal(9001)), nullptr);
}

TEST(SystemModules, User32ExportsTheShellRoles) {
  HMODULE user32 = GetModuleHandleW(u"user32.dll");
  ASSERT_NE(user32, nullptr);
  EXPECT_EQ(GetProcAddress(user32, "RegisterShellHookWindow"), reinterpret_cast<FARPROC>(&RegisterShellHookWindow));
  EXPECT_EQ(GetProcAddress(user32, "SetTaskmanWindow"), reinterpret_cast<FARPROC>(&SetTaskmanWindow));
  EXPECT_EQ(GetProcAddress(user32, "SetShellWindow"), reinterpret_cast<FARPROC>(&SetShellWindow));
}

TEST(SystemModules, AWithheldFunctionIsMissingUntilTheScopeEnds) {
  HMODULE kernel = GetModuleHandleW(u"kernel32.dll");
  {
    modules::ScopedWithheldExport olderSystem(u"kernel32.dll", "IsWow64Process");
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(kernel, "IsWow64Process"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  EXPECT_NE(GetProcAddress(kernel, "IsWow64Process"), nullptr);
}

TEST(SystemModules, AnOptionalModuleIsThereOnlyWhileItsScopeLasts) {
  // The module must be absent at first, otherwise finding it inside the scope would prove nothing.
  EXPECT_EQ(LoadLibraryW(u"Activeds.dll"), nullptr);
  {
    modules::ScopedSystemModule installed(u"activeds", {{"AnswerSeven", reinterpret_cast<FARPROC>(&AnswerSeven)}});
    HMODULE library = LoadLibraryW(u"C:\\Windows\\System32\\Activeds.dll");
    ASSERT_NE(library, nullptr);
    auto function = reinterpret_cast<int (*)()>(GetProcAddress(library, "AnswerSeven"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 7);
    EXPECT_TRUE(FreeLibrary(library));
  }
  EXPECT_EQ(LoadLibraryW(u"Activeds.dll"), nullptr);
}

}  // namespace
