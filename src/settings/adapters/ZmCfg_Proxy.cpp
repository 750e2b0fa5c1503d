/*
 * Turns the engine's six proxy settings into one separated text and back. Load reads them in a
 * single call and joins them; Save splits the text, checks the field count before it asks for the
 * engine, and stores them in a single call. Both sides must agree on the field order and on "0"
 * for an empty text.
 */
#include "settings/adapters/ZmCfg_Proxy.h"

#include <algorithm>
#include <array>
#include <vector>

#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "engine/interfaces/IZemroCore.h"
#include "settings/adapters/AdapterValues.h"
#include "settings/adapters/ZmCfg_Property.h"

namespace {

constexpr char16_t kSeparator = u'\v';
constexpr size_t kFieldCount = 6;
constexpr DWORD kTextSize = 260;

// Texts that may hold the password are wiped before their memory goes back.
class WipedText {
 public:
  WipedText() = default;
  explicit WipedText(std::u16string text) : text_(std::move(text)) {}
  ~WipedText() { std::fill(text_.begin(), text_.end(), u'\0'); }
  WipedText(WipedText&& other) noexcept : text_(std::move(other.text_)) {}
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  WipedText& operator=(WipedText&&) = delete;

  std::u16string& Text() { return text_; }
  const std::u16string& Text() const { return text_; }

 private:
  std::u16string text_;
};

// Empty stretches yield no field, so the separator that ends the last field adds none, and an
// empty text has to travel as "0" to keep its place. For example "1", "0", "8080", "host", "0",
// "0", each followed by the separator, gives exactly six fields.
std::vector<WipedText> Fields(const std::u16string& text) {
  std::vector<WipedText> fields;
  size_t start = 0;
  while (start <= text.size()) {
    // Without a further separator, find gives npos and the minimum turns it into the text's end;
    // start then passes the size and the loop stops.
    const size_t end = std::min(text.find(kSeparator, start), text.size());
    if (end > start) {
      fields.emplace_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return fields;
}

std::u16string EmptyWhenZero(const std::u16string& text) { return text == u"0" ? u"" : text; }
std::u16string ZeroWhenEmpty(const char16_t* text) { return *text == u'\0' ? u"0" : text; }

DWORD FieldNumber(const WipedText& field) { return static_cast<DWORD>(crt::LeadingInt32(field.Text())); }

}  // namespace

std::u16string ZmCfg_Proxy::GetKey() const { return u"RW_PROXY_SETTINGS"; }

DWORD ZmCfg_Proxy::Save() {
  // The temporary lives until Fields has returned, and the fields own their pieces, so the whole
  // text can be wiped here already.
  const std::vector<WipedText> fields = Fields(WipedText(settings::ValueAsText(Value())).Text());
  if (fields.size() < kFieldCount) {
    return kProxyTooFewFields;
  }
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  // These must be named objects: the engine call gets pointers into them.
  const WipedText address(EmptyWhenZero(fields[3].Text()));
  const WipedText user(EmptyWhenZero(fields[4].Text()));
  const WipedText password(EmptyWhenZero(fields[5].Text()));
  return core->SetProxySettings(FieldNumber(fields[0]), FieldNumber(fields[1]), FieldNumber(fields[2]),
                                address.Text().c_str(), user.Text().c_str(), password.Text().c_str());
}

DWORD ZmCfg_Proxy::Load() {
  IZemroCore* core = Application().Core();
  if (core == nullptr) {
    return kNoCoreInterface;
  }
  DWORD mode = 0;
  DWORD authentication = 0;
  DWORD port = 0;
  std::array<WipedText, 3> texts;
  for (WipedText& text : texts) {
    text.Text().assign(kTextSize, u'\0');
  }
  if (const DWORD status =
          core->GetProxySettings(&mode, &authentication, &port, texts[0].Text().data(), kTextSize,
                                 texts[1].Text().data(), kTextSize, texts[2].Text().data(), kTextSize)) {
    return status;
  }
  WipedText proxy(crt::FormatW(u"%u", mode) + kSeparator + crt::FormatW(u"%u", authentication) + kSeparator +
                  crt::FormatW(u"%u", port) + kSeparator);
  for (WipedText& text : texts) {
    // Ends the text inside the buffer whatever the engine wrote, since c_str is read up to the
    // first zero below.
    text.Text().back() = u'\0';
    proxy.Text() += ZeroWhenEmpty(text.Text().c_str()) + kSeparator;
  }
  SetValue(json::value(std::u16string_view(proxy.Text())));
  return 0;
}
