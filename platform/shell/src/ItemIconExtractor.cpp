/*
 * Gives the icon of one namespace item in the two steps of IExtractIconW: GetIconLocation names a
 * source, and Extract makes icons from a location. A file's source is its own path, read by
 * PrivateExtractIconsW. Other items have no icon file, so their location is marked GIL_NOTFILENAME
 * and their pictures come from the system images.
 */
#include "ItemIconExtractor.h"

#include <string>

#include "ItemTypes.h"
#include "NamespaceContents.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "gdi/IconExtraction.h"
#include "gdi/Images.h"

namespace shell {

namespace {

constexpr const char16_t* kNotAFile = u"*";
// The system image list's small pictures serve sizes up to this; larger sizes get the large ones.
constexpr int kSmallSystemIcon = 16;

}  // namespace

ItemIconExtractor::ItemIconExtractor(ItemPath item) : item_(std::move(item)) {}

HRESULT ItemIconExtractor::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IExtractIconW) {
    return Give(static_cast<IExtractIconW*>(this), object);
  }
  return NoInterface(object);
}

bool ItemIconExtractor::IsFile() const {
  return !item_.empty() && item_.back().kind == ItemKind::Entry && !item_.back().folder;
}

HRESULT ItemIconExtractor::GetIconLocation(UINT, LPWSTR location, UINT size, int* index, UINT* answerFlags) {
  if (location == nullptr || index == nullptr || answerFlags == nullptr) {
    return E_INVALIDARG;
  }
  const std::u16string text = IsFile() ? FileSystemPath(item_) : std::u16string(kNotAFile);
  // An equal size fails too, as the terminator needs a place: a path of 10 characters takes a
  // buffer of 11.
  if (text.size() >= size) {
    return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
  }
  text.copy(location, text.size());
  location[text.size()] = u'\0';
  *index = 0;
  *answerFlags = IsFile() ? 0 : GIL_NOTFILENAME;
  return S_OK;
}

HICON ItemIconExtractor::IconAt(LPCWSTR location, UINT index, int size) const {
  if (location == nullptr) {
    return nullptr;
  }
  if (!IsFile()) {
    const std::u16string name = DisplayNameOf(item_, SHGDN_FORPARSING);
    return crt::EqualsIgnoreAsciiCase(std::u16string_view(location), std::u16string_view(name))
               ? NewSystemIcon(IconOf(item_, false), size <= kSmallSystemIcon)
               : nullptr;
  }
  HICON icon = nullptr;
  // The call returns how many icons it extracted, so a result other than 1 is a failure.
  if (PrivateExtractIconsW(location, static_cast<int>(index), size, size, &icon, nullptr, 1, 0) != 1) {
    return nullptr;
  }
  return icon;
}

HRESULT ItemIconExtractor::Extract(LPCWSTR location, UINT index, HICON* large, HICON* small, UINT sizes) {
  HICON* const asked[] = {large, small};
  // The low word holds the large size and the high word the small one, as in MAKELONG(32, 16).
  const int askedSizes[] = {LOWORD(sizes), HIWORD(sizes)};
  HICON made[] = {nullptr, nullptr};
  bool complete = true;
  for (size_t at = 0; at < 2; ++at) {
    if (asked[at] != nullptr) {
      made[at] = IconAt(location, index, askedSizes[at]);
      complete = complete && made[at] != nullptr;
    }
  }
  // All or nothing: if the large icon was made and the small one failed, the large one is
  // destroyed and both outputs become null. An output passed as null is not asked for and does not
  // count as a failure.
  for (size_t at = 0; at < 2; ++at) {
    if (!complete && made[at] != nullptr) {
      DestroyIcon(made[at]);
      made[at] = nullptr;
    }
    if (asked[at] != nullptr) {
      *asked[at] = made[at];
    }
  }
  return complete ? S_OK : S_FALSE;
}

}  // namespace shell
