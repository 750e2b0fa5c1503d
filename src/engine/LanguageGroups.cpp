/*
 * Maps language ids to installer component groups and turns wanted languages into group changes. A
 * caller fetches the shared table, edits the wanted flags and applies it; applying compares each
 * flag with the installation state and passes the differences to ChangeInstallGroups. Fetching
 * rewrites all flags, so edits made before another fetch are lost. The table has no lock.
 */
#include "engine/LanguageGroups.h"

#include <vector>

#include "engine/InstallerRuns.h"
#include "engine/VerediState.h"

namespace kdw::veredi {
namespace {

// The array size comes from the header, so a row added or removed here needs kLanguageGroupCount
// changed with it. A count that is too high still compiles and leaves rows with a null group name,
// which IsInstalled cannot look up.
LanguageGroup g_languageGroups[kLanguageGroupCount] = {
    {u"zis_dll_ben", 1093, false}, {u"zis_dll_cat", 1027, false}, {u"zis_dll_cro", 1050, false},
    {u"zis_dll_cze", 1029, false}, {u"zis_dll_dan", 1030, false}, {u"zis_dll_dut", 1043, false},
    {u"zis_dll_eng", 1033, false}, {u"zis_dll_egb", 2057, false}, {u"zis_dll_esp", 3082, false},
    {u"zis_dll_est", 1061, false}, {u"zis_dll_fin", 1035, false}, {u"zis_dll_fre", 1036, false},
    {u"zis_dll_ger", 1031, false}, {u"zis_dll_hun", 1038, false}, {u"zis_dll_ind", 1057, false},
    {u"zis_dll_ita", 1040, false}, {u"zis_dll_lat", 1062, false}, {u"zis_dll_lit", 1063, false},
    {u"zis_dll_mal", 1086, false}, {u"zis_dll_nor", 1044, false}, {u"zis_dll_pir", 1909, false},
    {u"zis_dll_pol", 1045, false}, {u"zis_dll_por", 1046, false}, {u"zis_dll_ptg", 2070, false},
    {u"zis_dll_rom", 1048, false}, {u"zis_dll_srb", 2074, false}, {u"zis_dll_slo", 1060, false},
    {u"zis_dll_svk", 1051, false}, {u"zis_dll_swe", 1053, false}, {u"zis_dll_vie", 1066, false},
    {u"zis_dll_ara", 1025, false}, {u"zis_dll_bel", 1059, false}, {u"zis_dll_blg", 1026, false},
    {u"zis_dll_chs", 2052, false}, {u"zis_dll_cht", 1028, false}, {u"zis_dll_gre", 1032, false},
    {u"zis_dll_heb", 1037, false}, {u"zis_dll_hin", 1081, false}, {u"zis_dll_jap", 1041, false},
    {u"zis_dll_kor", 1042, false}, {u"zis_dll_per", 1065, false}, {u"zis_dll_rus", 1049, false},
    {u"zis_dll_tha", 1054, false}, {u"zis_dll_tur", 1055, false}, {u"zis_dll_ukr", 1058, false},
    {u"zis_dll_urd", 1056, false},
};

// A group that is not listed and one listed as off both count as not installed.
bool IsInstalled(const State& state, const char16_t* group) {
  const auto found = state.setup.componentGroups.find(group);
  return found != state.setup.componentGroups.end() && found->second;
}

}  // namespace

bool GetLanguageGroups(LanguageGroup*& table, size_t& count) {
  State state;
  if (!state.Load()) {
    return false;
  }
  for (LanguageGroup& row : g_languageGroups) {
    row.wanted = IsInstalled(state, row.group);
  }
  table = g_languageGroups;
  count = kLanguageGroupCount;
  return true;
}

bool RequestLanguageInstall(WORD languageId, HWND owner, DWORD& exitCode) {
  LanguageGroup* table = nullptr;
  size_t count = 0;
  if (!GetLanguageGroups(table, count)) {
    return false;
  }
  // An id without a row flags nothing; if the installation has not changed meanwhile, applying
  // then finds no difference and answers true with exit code 0.
  for (size_t i = 0; i < count; ++i) {
    if (table[i].languageId == languageId) {
      // The flag is set in the shared table and stays there until the next GetLanguageGroups, even
      // if the installer fails.
      table[i].wanted = true;
      break;
    }
  }
  return ApplyLanguageGroups(table, count, owner, exitCode);
}

bool ApplyLanguageGroups(const LanguageGroup* table, size_t count, HWND owner, DWORD& exitCode) {
  if (table == nullptr || count == 0) {
    return false;
  }
  // The state is loaded afresh, so the differences are taken against what is installed now, not
  // when the table was filled.
  State state;
  if (!state.Load()) {
    return false;
  }
  std::vector<GroupChange> changes;
  for (size_t i = 0; i < count; ++i) {
    const bool installed = IsInstalled(state, table[i].group);
    // With English installed and German wanted in its place, this yields two changes: English with
    // install false and German with install true. Rows that already match are left out.
    if (installed != table[i].wanted) {
      changes.push_back({table[i].group, table[i].wanted});
    }
  }
  if (changes.empty()) {
    exitCode = 0;
    return true;
  }
  DWORD installerExitCode = 0;
  const bool changed = ChangeInstallGroups(changes, owner, installerExitCode);
  // True means that the installer was started; whether it succeeded is in the exit code. On
  // failure the caller's exit code is not touched.
  if (changed) {
    exitCode = installerExitCode;
  }
  return changed;
}

}  // namespace kdw::veredi
