/*
 * Keeps the simulated service's state, properties and products as plain data, without locking or
 * publishing. Start, Stop and Reinitialize return the states to announce, and CompleteDiscovery
 * returns the ids to announce, so the caller decides who hears of them. Single product properties
 * are stored in a map ordered by product id and then name, which product messages modify and
 * ProductProperties turns back into an INFO tree.
 */
#include "SoftwareHealthModel.h"

#include <algorithm>
#include <functional>
#include <sstream>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

namespace enginesim {

namespace {

// Where a property lies below the product's "@" node: grouped names ("FLAGS.USERLOCAL") nest, a name that starts
// with a dot (".SPMDBID") is one key.
boost::property_tree::ptree::path_type PropertyPath(const std::string& name) {
  std::string path = name;
  if (!name.starts_with('.')) {
    std::replace(path.begin(), path.end(), '.', '/');
  }
  // The separator is '/' because the default '.' would split ".SPMDBID". "FLAGS.USERLOCAL" becomes
  // "@/FLAGS/USERLOCAL", and ".SPMDBID" becomes "@/.SPMDBID".
  return {"@/" + path, '/'};
}

// Each leaf below `node` as a property named by its path, with "." between the levels.
void AddLeaves(const boost::property_tree::ptree& node, const std::string& path,
               const std::function<void(const std::string&, const std::string&)>& add) {
  // Only a node without children is reported, so text on a node that also has children is not
  // passed on.
  if (node.empty()) {
    add(path, node.data());
    return;
  }
  for (const auto& [key, child] : node) {
    AddLeaves(child, path + "." + key, add);
  }
}

}  // namespace

// The stored state jumps straight to running; starting appears only in the returned list. From
// stopped (4) the result is 0 with states 1 and 2.
SoftwareHealthModel::Action SoftwareHealthModel::Start() {
  if (state_ == kRunning) {
    return {1, {}};
  }
  state_ = kRunning;
  return {0, {kStarting, kRunning}};
}

SoftwareHealthModel::Action SoftwareHealthModel::Stop() {
  if (state_ == kStopped) {
    return {1, {}};
  }
  state_ = kStopped;
  return {0, {kStopping, kStopped}};
}

// Leaves the state as it was and announces a return to it: a stopped service reports 1, then 4.
SoftwareHealthModel::Action SoftwareHealthModel::Reinitialize() { return {0, {kStarting, state_}}; }

void SoftwareHealthModel::SetProperty(const std::string& name, std::optional<std::string> value) {
  properties_[name] = std::move(value);
}

// An unknown name is not found, while a name set without a value is found with no bytes.
SoftwareHealthModel::Lookup SoftwareHealthModel::Property(const std::string& name) const {
  const auto found = properties_.find(name);
  return found == properties_.end() ? Lookup{} : Lookup{true, found->second};
}

void SoftwareHealthModel::AddProducts(const std::string& infoText) {
  boost::property_tree::ptree products;
  std::istringstream text(infoText);
  // Parsing finishes before anything is stored, so a parse error leaves the model untouched.
  boost::property_tree::read_info(text, products);
  for (const auto& [productId, product] : products) {
    // Ids are joined by single spaces without a check for repeats, so an id added twice is listed
    // twice.
    productIds_ += (productIds_.empty() ? "" : " ") + productId;
    const auto properties = product.get_child_optional(boost::property_tree::ptree::path_type("@", '/'));
    if (!properties) {
      continue;
    }
    for (const auto& [name, property] : *properties) {
      AddLeaves(property, name, [this, &productId](const std::string& path, const std::string& value) {
        SetProductProperty(productId, path, value);
      });
    }
  }
}

void SoftwareHealthModel::ReceiveProductMessage(const std::string& productId, const std::string& message) {
  if (message == "Install" && productId.empty()) {
    // The key is a pair of product id and property name, so this walks the properties of all
    // products and picks out the statuses.
    for (auto& [key, value] : productProperty_) {
      if (key.second == "STATUS" && (value == "READYTOINSTALL" || value == "WAITFORAUTOINSTALL")) {
        value = "INSTALLING";
      }
    }
  } else if (message == "Install") {
    SetProductProperty(productId, "STATUS", "INSTALLING");
  } else if (message == "ToasterShown") {
    SetProductProperty(productId, "ShowToaster", "false");
  } else if (message == "Cancel" && productId.empty()) {
    // Every matching status becomes READYTOINSTALL, including one that was WAITFORAUTOINSTALL
    // before its install began.
    for (auto& [key, value] : productProperty_) {
      if (key.second == "STATUS" && (value == "INSTALLING" || value == "DOWNLOADING")) {
        value = "READYTOINSTALL";
      }
    }
  }
}

void SoftwareHealthModel::SetProductProperty(const std::string& productId, const std::string& name,
                                             const std::string& value) {
  productProperty_[{productId, name}] = value;
}

void SoftwareHealthModel::SetProductProperties(const std::string& productId, const std::string& properties) {
  productProperties_[productId] = properties;
}

void SoftwareHealthModel::AddUndiscoveredProduct(const std::string& productId, const Properties& properties) {
  undiscovered_.emplace_back(productId, properties);
}

// With "p0" listed and p1 and p2 undiscovered, it returns "p1 p2" and the list becomes "p0 p1 p2".
// Clearing the undiscovered products makes the next discovery return an empty text unless more are
// added.
std::string SoftwareHealthModel::CompleteDiscovery() {
  std::string found;
  for (const auto& [productId, properties] : undiscovered_) {
    found += (found.empty() ? "" : " ") + productId;
    for (const auto& [name, value] : properties) {
      productProperty_[{productId, name}] = value;
    }
  }
  undiscovered_.clear();
  if (!found.empty()) {
    productIds_ += (productIds_.empty() ? "" : " ") + found;
  }
  return found;
}

// Always found: a missing property reads as an empty string, not as an error.
SoftwareHealthModel::Lookup SoftwareHealthModel::ProductProperty(const std::string& productId,
                                                                 const std::string& name) const {
  const auto found = productProperty_.find({productId, name});
  return {true, found == productProperty_.end() ? std::string() : found->second};
}

SoftwareHealthModel::Lookup SoftwareHealthModel::ProductProperties(const std::string& productId) const {
  // A text that was set whole hides the single properties, so later status changes do not show in
  // it.
  if (const auto found = productProperties_.find(productId); found != productProperties_.end()) {
    return {true, found->second};
  }
  boost::property_tree::ptree tree;
  bool found = false;
  // An empty name sorts before all others, so lower_bound lands on the product's first property,
  // and the loop stops where the next product id begins.
  for (auto entry = productProperty_.lower_bound({productId, {}});
       entry != productProperty_.end() && entry->first.first == productId; ++entry) {
    found = true;
    tree.put(PropertyPath(entry->first.second), entry->second);
  }
  if (!found) {
    return {};
  }
  std::ostringstream text;
  boost::property_tree::write_info(text, tree);
  return {true, text.str()};
}

}  // namespace enginesim
