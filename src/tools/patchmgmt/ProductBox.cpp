/*
 * Turns the service's property text into a product record and the record into a box on the page.
 * The constructor parses the text once, and the getters read from that tree. CreateElement chooses
 * a container by state and appends an empty box; Fill then loads its content, binds properties
 * into it and sets its state, icon and id. Both ask the page for templates or state through page_,
 * which the record does not own, so the page must outlive these calls.
 */
#include "tools/patchmgmt/ProductBox.h"

#include <sstream>

#include <boost/algorithm/string/split.hpp>
#include <boost/property_tree/info_parser.hpp>

#include "behaviors/ZmBehav.h"
#include "crt/Utf.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "tools/patchmgmt/LocalAbsolutePath.h"
#include "tools/patchmgmt/PresenceAttribute.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"

namespace patchmgmt {
namespace {

boost::property_tree::ptree ParseProperties(const std::string& text) {
  boost::property_tree::ptree tree;
  std::istringstream stream(text);
  try {
    // A parse error must not leave the constructor. The empty tree makes the getters answer empty
    // text, and an empty status gets no container.
    boost::property_tree::read_info(stream, tree);
  } catch (const boost::property_tree::ptree_error&) {
    return {};
  }
  return tree;
}

// Wider than IsActionableStatus: a running or failed update shares the main container although
// NeedsAction is false for it.
bool IsActiveStatus(const std::string& status) {
  return status == "UPDATEAVALIABLE" || status == "READYTOINSTALL" || status == "WAITFORAUTOINSTALL" ||
         status == "DOWNLOADING" || status == "INSTALLING" || status == "CHECKING" || status == "FAILED";
}

bool IsShownStatus(const std::string& status) { return status == "UPTODATE" || IsActiveStatus(status); }

// The container a product's box goes into; null for a status that gets no box.
const char16_t* ContainerIdFor(const std::string& status, bool ignored) {
  // Tested before the status, so an ignored product gets a box even when its status is "UNKNOWN";
  // Fill then collapses it.
  if (ignored) {
    return u"s_boxes_ctnr_ignored";
  }
  if (IsActiveStatus(status)) {
    return u"s_boxes_ctnr";
  }
  return status == "UPTODATE" ? u"s_boxes_ctnr_uptodate" : nullptr;
}

void SetVisibility(htmlayout::dom::element& element, bool visible) {
  element.set_style_attribute("visibility", visible ? u"visible" : u"collapse");
}

}  // namespace

bool IsTrueFlag(const std::string& value) { return value == "true"; }

bool IsActionableStatus(const std::string& status) {
  return status == "UPDATEAVALIABLE" || status == "READYTOINSTALL" || status == "WAITFORAUTOINSTALL";
}

ProductBox::ProductBox(std::string id, const std::string& propertiesText, ZmBehav_PagePatchMgmt* page)
    : properties_(ParseProperties(propertiesText)), page_(page), id_(std::move(id)) {}

std::string ProductBox::GetProperty(const std::string& path) const {
  // The dots separate tree levels: "FLAGS.USERLOCAL" is read at "@", then "FLAGS", then
  // "USERLOCAL".
  return properties_.get<std::string>("@." + path, std::string());
}

std::string ProductBox::GetStatus() const { return GetProperty("STATUS"); }

std::string ProductBox::GetName() const { return GetProperty("NAME"); }

bool ProductBox::IsHidden() const { return IsTrueFlag(GetProperty("HIDDEN")); }

bool ProductBox::IsIgnored() const { return IsTrueFlag(GetProperty("IGNORE")); }

bool ProductBox::NeedsAction() const {
  if (IsIgnored() || IsHidden()) {
    return false;
  }
  return IsActionableStatus(GetStatus());
}

htmlayout::dom::element ProductBox::CreateElement(HELEMENT page) const {
  const std::string status = GetStatus();
  const char16_t* containerId = IsHidden() ? nullptr : ContainerIdFor(status, IsIgnored());
  htmlayout::dom::element container = containerId ? FindDescendantById(page, containerId) : nullptr;
  std::string boxTemplate;
  if (!container.is_valid() || !page_->PoolHtml(u"patchmgmtsftwrbox", boxTemplate)) {
    return {};
  }
  container.set_html(boxTemplate, boxTemplate.empty() ? SIH_REPLACE_CONTENT : SIH_APPEND_AFTER_LAST);
  // The `template` attribute marks the box just appended. It is removed at once, or the next
  // product's search would find this box instead of its own.
  htmlayout::dom::element box = container.find_first(".s_boxes_ctnr > caption[template]");
  if (box.is_valid()) {
    box.remove_attribute("template");
    container.update(true);
  }
  return box;
}

void ProductBox::Fill(htmlayout::dom::element& box) const {
  // Content goes in before the binding step, which looks for bound elements inside it; without the
  // snippet the box keeps what it has.
  if (std::string content; page_->PoolHtml(u"patchmgmtsftwrbox_capt", content)) {
    box.set_html(content);
  }
  const std::string status = GetStatus();
  if (status == "UNKNOWN" || IsHidden()) {
    SetVisibility(box, false);
    return;
  }
  const bool ignored = IsIgnored();
  const bool userLocal = IsTrueFlag(GetProperty("FLAGS.USERLOCAL"));
  std::string iconPath = GetProperty("ICON.PATH");
  // A path that is not local is dropped, which leaves the default icon as the content has it.
  if (!IsLocalAbsolutePath(iconPath)) {
    iconPath.clear();
  }
  // Runs before the attributes below are set, so a binding cannot override `ignored`,
  // `update_impossible` or `prodid`.
  ApplyDataBinding(box);
  if (!IsShownStatus(status)) {
    SetVisibility(box, false);
    return;
  }
  SetVisibility(box, true);
  SetPresence(box, "ignored", ignored);
  // Any one of three causes is enough. During an install, a "READYTOINSTALL" product is marked but
  // an "UPDATEAVALIABLE" one is not, unless it is installed for every user and the rights are
  // lacking, or the update dialog is open.
  SetPresence(box, "update_impossible",
              (page_->IsInstalling() && status != "UPDATEAVALIABLE") || (!userLocal && !page_->HasUpdateRights()) ||
                  page_->IsUpdateDialogOpen());
  if (!iconPath.empty()) {
    if (htmlayout::dom::element icon = box.find_first(".iconimg_default"); icon.is_valid()) {
      SetVisibility(icon, false);
    }
    if (htmlayout::dom::element icon = box.find_first(".iconimg"); icon.is_valid()) {
      SetVisibility(icon, true);
      icon.set_attribute("filename", crt::Utf8ToUtf16(iconPath).c_str());
    }
  }
  box.set_attribute("prodid", crt::Utf8ToUtf16(id_).c_str());
  if (ZmHtm_Base* window = GetHtmWindowOfElement(box)) {
    window->NotifyAccessibleFocus();
  }
}

void ProductBox::ApplyDataBinding(htmlayout::dom::element& box) const {
  std::vector<htmlayout::dom::element> bound = box.find_all("[databinding]");
  // Adds the box itself, so that its own binding is applied along with those of its descendants.
  bound.insert(bound.begin(), box);
  for (htmlayout::dom::element& element : bound) {
    const char16_t* binding = element.get_attribute("databinding");
    // The box was added without checking that it has the attribute, and an attribute may also be
    // empty.
    if (binding == nullptr || *binding == u'\0') {
      continue;
    }
    std::vector<std::string> tokens;
    // "NAME;title" puts the name into the `title` attribute, while "NAME" or "NAME;" makes it the
    // element's text. Splitting yields at least one token, so tokens[0] exists.
    boost::algorithm::split(tokens, crt::Utf16ToUtf8(binding), [](char c) { return c == ';'; });
    // Outside text: it goes in as text, so that no product can add elements or commands to the page.
    const std::u16string value = crt::Utf8ToUtf16(GetProperty(tokens[0]));
    if (tokens.size() > 1 && !tokens[1].empty()) {
      element.set_attribute(tokens[1].c_str(), value.c_str());
    } else {
      element.set_text(value.c_str());
    }
  }
}

}  // namespace patchmgmt
