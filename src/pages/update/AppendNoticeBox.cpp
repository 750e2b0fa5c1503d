/*
 * Builds a notice by cloning hidden template elements of the page into its box container.
 * AppendShownClone() makes one visible copy, and AppendNoticeBox() calls it for the caption and
 * then the content, filling in the texts.
 */
#include "pages/update/AppendNoticeBox.h"

#include "crt/Utf.h"
#include "hlengine/DomElement.h"

namespace {

// The state key the style sheets remember a notice box under.
constexpr char16_t kNoticeStateKey[] = u"notifBox8";

htmlayout::dom::element AppendShownClone(const htmlayout::dom::element& templateElement,
                                         htmlayout::dom::element& container) {
  // HTMLayout creates a clone outside the document tree, so it shows only once it is appended.
  htmlayout::dom::element clone = templateElement.clone();
  container.append(clone);
  clone.remove_attribute("hidden");
  // Without this the page would hold two elements with the template's id, and a lookup by that id
  // could find the copy.
  clone.remove_attribute("id");
  clone.set_attribute("type", u"warning");
  return clone;
}

}  // namespace

void AppendNoticeBox(HELEMENT page, const std::u16string& caption, const std::u16string& content) {
  const htmlayout::dom::element root(page);
  const htmlayout::dom::element captionTemplate = root.find_first("#template_notif_caption");
  const htmlayout::dom::element contentTemplate = root.find_first("#template_notif_content");
  htmlayout::dom::element container = root.find_first("#s_boxes_ctnr");
  if (!contentTemplate.is_valid() || !container.is_valid()) {
    return;
  }
  if (captionTemplate.is_valid()) {
    htmlayout::dom::element captionBox = AppendShownClone(captionTemplate, container);
    captionBox.set_attribute("REG", kNoticeStateKey);
    if (htmlayout::dom::element description = captionBox.find_first(".caption_desc"); description.is_valid()) {
      description.set_text(caption.c_str(), caption.size());
    }
  }
  htmlayout::dom::element contentBox = AppendShownClone(contentTemplate, container);
  if (htmlayout::dom::element description = contentBox.find_first(".content_desc"); description.is_valid()) {
    if (content.empty()) {
      description.set_text(u"");
    } else {
      // The content is parsed as markup, so plain text with characters such as < must be escaped
      // by the caller.
      description.set_html(crt::Utf16ToUtf8(content));
    }
  }
}
