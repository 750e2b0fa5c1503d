#pragma once

// The visitor id that remote content's analytics addresses carry: a digest of the account and the machine, so
// the service can tell visits of one machine apart without learning who it is.

#include <string>

class VisitorDigestHost;

inline constexpr int kNoVisitorDigest = 232;

// For a non-empty account: the account followed by the machine's extended identifier (when the product
// environment loads), digested by the application (none without one). 0, or kNoVisitorDigest when the digest came
// out empty. An empty account gives an empty digest and 0.
int MakeVisitorDigest(VisitorDigestHost* app, const std::u16string& account, std::u16string& digest);
