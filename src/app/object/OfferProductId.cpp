/*
 * Maps an offer name to a product id and a reactivation flag through a constant table, and
 * separately looks on the disk for the browser's per-user folder.
 */
#include "app/object/OfferProductId.h"

#include <array>
#include <string>

#include "fs/Directories.h"
#include "fs/Files.h"
#include "fs/KnownFolders.h"

namespace {

struct OfferName {
  std::u16string_view name;
  int productId;
  bool reactivation;
};

// An id may occur twice: chrome and chrome-reactivate both give 1 and differ only in the flag, so
// callers must look at both outputs.
constexpr std::array<OfferName, 4> kOfferNames{{
    {u"chrome", 1, false},
    {u"chrome-reactivate", 1, true},
    {u"gtoolbar", 3, false},
    {u"dropbox", 6, false},
}};

}  // namespace

bool GetOfferProductId(std::u16string_view name, int& productId, bool& reactivation) {
  reactivation = false;
  productId = 0;
  for (const OfferName& offer : kOfferNames) {
    if (offer.name == name) {
      productId = offer.productId;
      reactivation = offer.reactivation;
      return true;
    }
  }
  return false;
}

bool IsUserChromeFolderPresent() {
  std::array<WCHAR, MAX_PATH> folder{};
  if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder.data()) != S_OK) {
    return false;
  }
  const DWORD attributes = GetFileAttributesW((std::u16string(folder.data()) + u"\\Google\\Chrome").c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so the directory test alone would pass for a
  // missing path.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
