#include "scan/ScanElementHelpers.h"

#include <cstdint>
#include <string>

#include "crt/Utf.h"

htmlayout::dom::element GetCurrentRow(HELEMENT element) {
  if (element == nullptr) {
    return {};
  }
  return htmlayout::dom::element(element).find_first("tr:current");
}

void SetPtrAttribute(HELEMENT element, const void* object) {
  if (element == nullptr) {
    return;
  }
  const std::string digits = std::to_string(reinterpret_cast<uintptr_t>(object));
  htmlayout::dom::element(element).set_attribute("p", crt::Utf8ToUtf16(digits).c_str());
}

std::u16string DeleteTaskElement(HELEMENT box) {
  if (box == nullptr) {
    return {};
  }
  htmlayout::dom::element element(box);
  const char16_t* id = element.get_attribute("taskID");
  std::u16string taskId = id != nullptr ? id : u"";
  htmlayout::dom::element parent = element.parent();
  element.destroy();
  if (parent.is_valid()) {
    parent.update(true);
  }
  return taskId;
}
