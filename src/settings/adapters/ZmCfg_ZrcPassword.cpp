/*
 * Changes how the inherited property adapter reads and writes, so a password goes out transformed
 * and never comes back. The base Load calls Get and receives an empty text; the base Save calls
 * Set, which transforms the text and hands the result to the base Set.
 */
#include "settings/adapters/ZmCfg_ZrcPassword.h"

#include <algorithm>
#include <vector>

#include "htmlui/ZmAppServices.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"

namespace {

constexpr DWORD kTransformedSize = 4000;

// The stored form is a secret too: it is wiped before its memory goes back.
class WipedBuffer {
 public:
  // The buffer gets its full size here and never grows, so the destructor's wipe covers all the
  // memory it used.
  explicit WipedBuffer(DWORD size) : units_(size, u'\0') {}
  ~WipedBuffer() { std::fill(units_.begin(), units_.end(), u'\0'); }
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;

  LPWSTR Data() { return units_.data(); }
  DWORD Size() const { return static_cast<DWORD>(units_.size()); }

 private:
  std::vector<char16_t> units_;
};

ZmBehav_RemoteAssistance* RemoteAssistance() {
  ZmAppServices* application = GetZmAppServices();
  return application != nullptr
             ? dynamic_cast<ZmBehav_RemoteAssistance*>(application->FindBehavior(kRemoteAssistanceBehavior))
             : nullptr;
}

}  // namespace

DWORD ZmCfg_ZrcPassword::Get(const std::u16string&, LPWSTR buffer, DWORD size) {
  if (buffer != nullptr && size != 0) {
    buffer[0] = u'\0';
  }
  return 0;
}

DWORD ZmCfg_ZrcPassword::Set(const std::u16string& path, LPCWSTR text) {
  if (text == nullptr) {
    return kPasswordNotTransformed;
  }
  // Decided before the behaviour is looked up, so an untouched field succeeds even without the
  // remote-assistance library.
  if (*text == u'\0') {
    return 0;
  }
  ZmBehav_RemoteAssistance* behavior = RemoteAssistance();
  const ZraTransformString transform = behavior != nullptr ? behavior->TransformString() : nullptr;
  if (transform == nullptr) {
    return kPasswordNotTransformed;
  }
  WipedBuffer stored(kTransformedSize);
  const auto length = static_cast<DWORD>(std::char_traits<char16_t>::length(text));
  if (transform(stored.Data(), stored.Size(), text, length) != 0) {
    return kPasswordNotTransformed;
  }
  // The base Set reads up to the first zero, so the buffer must end in one.
  stored.Data()[stored.Size() - 1] = u'\0';
  return ZmCfg_Property::Set(path, stored.Data());
}
