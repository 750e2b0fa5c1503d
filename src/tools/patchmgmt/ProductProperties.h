#pragma once

// The names of the software-health service's product properties and messages that the page behaviour reads and
// sends, spelled as the service spells them.

namespace patchmgmt {

inline constexpr char kStatusProperty[] = "STATUS";
inline constexpr char kNameProperty[] = "NAME";
inline constexpr char kHiddenProperty[] = "HIDDEN";
inline constexpr char kIgnoreProperty[] = "IGNORE";
inline constexpr char kSpmdbIdProperty[] = ".SPMDBID";

inline constexpr char kInstallMessage[] = "Install";

// The special product that carries the update toaster rather than a program.
inline constexpr char kToasterProductSpmdbId[] = "1000";

}  // namespace patchmgmt
