/*
 * Supplies the constants from which the path and known-folder functions build their answers; no
 * folder ends in a backslash, so code that appends a name must put one in between.
 */
#pragma once

// The fixed folders of the simulated machine, as Windows paths.

namespace fs {

inline constexpr char16_t kUserProfile[] = u"C:\\Users\\user";
inline constexpr char16_t kRoamingAppData[] = u"C:\\Users\\user\\AppData\\Roaming";
inline constexpr char16_t kLocalAppData[] = u"C:\\Users\\user\\AppData\\Local";
inline constexpr char16_t kTemp[] = u"C:\\Users\\user\\AppData\\Local\\Temp";
inline constexpr char16_t kProgramData[] = u"C:\\ProgramData";
inline constexpr char16_t kProgramFiles[] = u"C:\\Program Files";
inline constexpr char16_t kProgramFilesX86[] = u"C:\\Program Files (x86)";
inline constexpr char16_t kWindows[] = u"C:\\Windows";
inline constexpr char16_t kPublic[] = u"C:\\Users\\Public";

}  // namespace fs
