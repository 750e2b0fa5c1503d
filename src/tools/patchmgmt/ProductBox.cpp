#include "tools/patchmgmt/ProductBox.h"

#include <sstream>

#include <boost/property_tree/info_parser.hpp>

namespace patchmgmt {
namespace {

boost::property_tree::ptree ParseProperties(const std::string& text) {
  boost::property_tree::ptree tree;
  std::istringstream stream(text);
  try {
    boost::property_tree::read_info(stream, tree);
  } catch (const boost::property_tree::ptree_error&) {
    return {};
  }
  return tree;
}

}  // namespace

bool IsTrueFlag(const std::string& value) { return value == "true"; }

ProductBox::ProductBox(std::string id, const std::string& propertiesText, ZmBehav_PagePatchMgmt* page)
    : properties_(ParseProperties(propertiesText)), page_(page), id_(std::move(id)) {}

std::string ProductBox::GetProperty(const std::string& path) const {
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
  const std::string status = GetStatus();
  return status == "UPDATEAVALIABLE" || status == "READYTOINSTALL" || status == "WAITFORAUTOINSTALL";
}

}  // namespace patchmgmt
