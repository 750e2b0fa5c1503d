/*
 * Builds, marks and removes the page elements that stand for scan tasks. BuildTaskBox appends pool
 * markup, ties the new caption to its CTaskBox through attribute "p" and gives the box its
 * caption. No state is kept here: it lives in the elements' attributes and in the box. The other
 * functions do nothing when given a null element.
 */
#include "scan/ScanElementHelpers.h"

#include <cstdint>
#include <string>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "scan/CTaskBox.h"
#include "scan/ScanTasks.h"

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
  // An address of 0x1000 is stored as "4096".
  const std::string digits = std::to_string(reinterpret_cast<uintptr_t>(object));
  htmlayout::dom::element(element).set_attribute("p", crt::Utf8ToUtf16(digits).c_str());
}

std::u16string RemoveTaskElement(HELEMENT box) {
  if (box == nullptr) {
    return {};
  }
  htmlayout::dom::element element(box);
  const char16_t* id = element.get_attribute("taskID");
  // Copied now, because the attribute's text must not be read after the element is destroyed
  // below. The parent is fetched first for the same reason.
  std::u16string taskId = id != nullptr ? id : u"";
  htmlayout::dom::element parent = element.parent();
  element.destroy();
  if (parent.is_valid()) {
    parent.update(true);
  }
  return taskId;
}

void SetTaskBoxStatus(IZemroCore* core, HELEMENT caption, std::u16string_view status, const std::u16string& task) {
  if (caption == nullptr) {
    return;
  }
  htmlayout::dom::element element(caption);
  const std::u16string word(status);
  element.set_attribute("status", word.c_str());
  if (status == u"ready") {
    element.remove_attribute("active");
  } else {
    element.set_attribute("active", u"");
  }
  element.update(true);
  if (core != nullptr && GetDefaultScan(*core) == task) {
    if (htmlayout::dom::element page = element.find_nearest_parent("#page_scan"); page.is_valid()) {
      page.set_attribute("status", word.c_str());
    }
  }
}

htmlayout::dom::element BuildTaskBox(HELEMENT page, CTaskBox& box) {
  htmlayout::dom::element container = GetElementByIdInSameWindowOf(page, u"s_boxes_ctnr");
  std::string html;
  if (!container.is_valid() || !box.Host().PoolEntry(u"scanbox", html)) {
    return {};
  }
  if (html.empty()) {
    // An empty pool entry clears the whole container, including boxes added earlier.
    container.set_html("");
    return {};
  }
  container.set_html(html, SIH_APPEND_AFTER_LAST);
  htmlayout::dom::element caption = container.root().find_first("#s_boxes_ctnr > caption[template]");
  if (!caption.is_valid()) {
    return {};
  }
  // The `template` mark is how the search above finds the caption just appended. If it stayed,
  // building a second box would find the first caption again.
  caption.remove_attribute("template");
  caption.set_attribute("image", box.Image().c_str());
  // The caption holds a bare address, so the box must outlive any use of this attribute.
  SetPtrAttribute(caption, &box);
  container.update(true);
  int32_t predefined = 0;
  IZemroCore* core = box.Host().Context().Core();
  if (core != nullptr &&
      core->GetTaskPropertyInt(box.Task().c_str(), settings_keys::kTaskDefaultTask, &predefined) == ERROR_SUCCESS &&
      predefined == 1) {
    caption.set_attribute("predefined_scan", u"");
  }
  caption.set_attribute("special", u"");
  box.SetCaption(caption);
  return caption;
}
