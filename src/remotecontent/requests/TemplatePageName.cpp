/*
 * Drops as many leading characters as the prefix has, when the id contains it, and lowers the
 * ASCII letters.
 */
#include "remotecontent/requests/TemplatePageName.h"

#include "crt/CaseFold.h"

namespace {

constexpr std::u16string_view kTemplatePrefix = u"IDR_HTM_";

}  // namespace

std::u16string TemplateIdToPageName(std::u16string_view templateId) {
  if (templateId.find(kTemplatePrefix) != std::u16string_view::npos) {
    templateId.remove_prefix(kTemplatePrefix.size());
  }
  return crt::AsciiToLower(templateId);
}
