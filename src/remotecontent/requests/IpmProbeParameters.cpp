/*
 * Runs the Dropbox, anti-virus, Flash, topmost frame and registry probes one after another and
 * writes what they find to the map. Apart from the Dropbox status, which is set even when it is 0,
 * a probe that finds nothing leaves its key out.
 */
#include "remotecontent/requests/IpmProbeParameters.h"

#include <cstdint>
#include <optional>
#include <string>

#include "crt/Format.h"
#include "remotecontent/requests/DropboxStatus.h"
#include "remotecontent/requests/IpmRequestSource.h"
#include "remotecontent/requests/OtherActiveAntivirusNames.h"
#include "remotecontent/requests/ProductRegistryString.h"
#include "remotecontent/requests/TemplatePageName.h"

namespace {

void AddUnlessEmpty(IpmParameters& parameters, const char16_t* key, std::u16string value) {
  if (!value.empty()) {
    parameters[key] = std::move(value);
  }
}

void AddFlashVersion(int32_t version, IpmParameters& parameters) {
  if (version != 0) {
    // Unsigned, so that a set top bit is not carried down by the shift. For example, 0x001E0071
    // gives "30.113": 0x001E is 30 and 0x0071 is 113.
    const auto bits = static_cast<uint32_t>(version);
    parameters[u"p_fsh"] = crt::FormatW(u"%d.%d", static_cast<int>(bits >> 16), static_cast<int>(bits & 0xFFFF));
  }
}

void AddTopmostFrame(const remotecontent::IpmRequestSource& source, IpmParameters& parameters) {
  // Without a visible, enabled frame neither key is set.
  if (const std::optional<remotecontent::IpmTopmostFrame> frame = source.GetTopmostFrame()) {
    parameters[u"p_scr"] = remotecontent::GetTopmostFramePage(source);
    parameters[u"p_afr"] = TemplateIdToPageName(frame->templateId);
  }
}

}  // namespace

void AddProbeParameters(const remotecontent::IpmRequestSource& source, IpmParameters& parameters) {
  parameters[u"p_dbs"] = crt::FormatW(u"%d", GetDropboxStatus());
  GetOtherActiveAntivirusNames();
  AddUnlessEmpty(parameters, u"p_aav", OtherActiveAntivirusNames());
  AddFlashVersion(source.GetFlashPlayerVersion(), parameters);
  AddTopmostFrame(source, parameters);
  std::u16string tvalue;
  // The result is not looked at: whether the string is still empty decides if p_tva is set.
  ReadProductRegistryString(u"tvalue", tvalue);
  AddUnlessEmpty(parameters, u"p_tva", std::move(tvalue));
}
