#include "SoftwareHealthModel.h"

namespace enginesim {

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

SoftwareHealthModel::Action SoftwareHealthModel::Reinitialize() { return {0, {kStarting, state_}}; }

void SoftwareHealthModel::SetProperty(const std::string& name, std::optional<std::string> value) {
  properties_[name] = std::move(value);
}

SoftwareHealthModel::Lookup SoftwareHealthModel::Property(const std::string& name) const {
  const auto found = properties_.find(name);
  return found == properties_.end() ? Lookup{} : Lookup{true, found->second};
}

void SoftwareHealthModel::ReceiveProductMessage(const std::string& productId, const std::string& message) {
  if (message == "Install") {
    SetProductProperty(productId, "STATUS", "INSTALLING");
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

SoftwareHealthModel::Lookup SoftwareHealthModel::ProductProperty(const std::string& productId,
                                                                 const std::string& name) const {
  const auto found = productProperty_.find({productId, name});
  return found == productProperty_.end() ? Lookup{} : Lookup{true, found->second};
}

SoftwareHealthModel::Lookup SoftwareHealthModel::ProductProperties(const std::string& productId) const {
  if (const auto found = productProperties_.find(productId); found != productProperties_.end()) {
    return {true, found->second};
  }
  Lookup lines{false, std::string()};
  for (auto entry = productProperty_.lower_bound({productId, {}});
       entry != productProperty_.end() && entry->first.first == productId; ++entry) {
    lines.found = true;
    *lines.bytes += entry->first.second + "=" + entry->second + "\n";
  }
  return lines.found ? lines : Lookup{};
}

}  // namespace enginesim
