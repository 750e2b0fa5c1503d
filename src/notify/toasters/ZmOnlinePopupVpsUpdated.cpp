/*
 * Decides, once a toaster's remote content has loaded, whether it may still be shown, and prepares
 * it for display. OnDocumentLoaded looks up the content frame, lets the counter check end the
 * toaster early, fills the address placeholders and then hands over to the base class.
 * SizeToContent counts one display under the name that the counter check stored, so nothing is
 * counted until that check has found a name.
 */
#include "notify/toasters/ZmOnlinePopupVpsUpdated.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "crt/Utf.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ValueText.h"
#include "notify/core/OnlineCounters.h"
#include "notify/toasters/OnlineContentAddress.h"
#include "notify/toasters/VisitorDigest.h"
#include "win32/Display.h"

namespace {

// The whole text as a decimal integer; anything else counts 0.
int32_t LimitOf(const std::u16string& text) {
  const std::string narrow = crt::Utf16ToUtf8(text);
  int32_t value = 0;
  // The parse accepts no leading blank or plus sign and must use up the whole text: "12" gives 12,
  // while " 12", "12x", an empty text and a number too large for 32 bits give 0.
  const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  return error == std::errc() && end == narrow.data() + narrow.size() ? value : 0;
}

class VpsUpdatedFactory final : public ZmToasterFactory {
 public:
  VpsUpdatedFactory(VisitorDigestHost& digests, ZmAppContext& context) : digests_(digests), context_(context) {}
  std::unique_ptr<ZmToaster> Create() override { return std::make_unique<ZmOnlinePopupVpsUpdated>(digests_, context_); }

 private:
  VisitorDigestHost& digests_;
  ZmAppContext& context_;
};

}  // namespace

std::shared_ptr<ZmToasterFactory> ZmOnlinePopupVpsUpdated::GetFactory(VisitorDigestHost& digests,
                                                                      ZmAppContext& context) {
  return std::make_shared<VpsUpdatedFactory>(digests, context);
}

void ZmOnlinePopupVpsUpdated::SizeToContent() {
  ZmHtm_PopupWithChildFrame::SizeToContent();
  if (!counterName_.empty()) {
    IncrementOnlineCounter(context_.Core(), counterName_);
  }
}

void ZmOnlinePopupVpsUpdated::OnDocumentLoaded(UINT uid) {
  const htmlayout::dom::element frame = GetElementW(u"content_frame");
  if (frame.is_valid()) {
    // A toaster shown again skips the limit check, and with it the only step that sets the
    // counter's name.
    if (!IsReshown() && CloseAtCounterLimit(frame)) {
      return;
    }
    FillAddresses(frame);
  }
  ZmHtm_PopupWithChildFrame::OnDocumentLoaded(uid);
}

bool ZmOnlinePopupVpsUpdated::CloseAtCounterLimit(const htmlayout::dom::element& content) {
  const htmlayout::dom::element counter = content.find_first(u"#online_content_counter");
  if (!counter.is_valid()) {
    return false;
  }
  const int32_t limit = LimitOf(htmlui::ValueText(counter.get_value().raw()));
  const char16_t* property = counter.get_attribute("property");
  counterName_ = property != nullptr ? property : u"";
  if (counterName_.empty() || IsOnlineCounterBelow(context_.Core(), counterName_, limit)) {
    return false;
  }
  // The caller returns without the base class handler on this path, so the 15 second wait for
  // content is ended here.
  KillTimer(kContentTimer);
  PostClose();
  return true;
}

void ZmOnlinePopupVpsUpdated::FillAddresses(const htmlayout::dom::element& content) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  for (htmlayout::dom::element& element : content.find_all(u"[src]")) {
    const char16_t* source = element.get_attribute("src");
    if (source == nullptr) {
      continue;
    }
    const std::u16string filled =
        FillOnlineContentAddress(source, width, height, [this](const std::u16string& account) {
          std::u16string digest;
          MakeVisitorDigest(&digests_, account, digest);
          return digest;
        });
    // An address without placeholders comes back unchanged and is not written again.
    if (filled != source) {
      element.set_attribute("src", filled.c_str());
    }
  }
}
