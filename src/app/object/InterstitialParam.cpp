#include "app/object/InterstitialParam.h"

#include <cstdint>

#include "app/base/texts/MarkupTexts.h"
#include "suite/settings/Settings.h"

void StoreInterstitialParam(IZemroCore& core, std::u16string text) {
  int32_t sentRaw = 0;
  kdw::settings::GetProperty(2, u"Common", u"UseGPBInIPMRequests", 0, &sentRaw);
  if (sentRaw == 0) {
    EscapeUrlForHtml(text);
  }
  core.SetUIString(u"debug_open_interstitial", text.c_str());
}
