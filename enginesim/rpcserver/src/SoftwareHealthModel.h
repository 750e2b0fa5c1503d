#pragma once

// The software-health service as the simulated engine keeps it: the service's state with the states it
// passes through on start, stop and reinitialisation, its properties, and the products with their
// properties, those known and those the next discovery finds. Guarded by its owner's lock.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"

namespace enginesim {

class SoftwareHealthModel {
 public:
  // A query's answer: not found, or bytes (empty: a null buffer).
  struct Lookup {
    bool found = false;
    std::optional<std::string> bytes;
  };
  // 0 when the action was taken, 1 when it was not; the states it went through, in order.
  struct Action {
    LONG result = 0;
    std::vector<LONG> states;
  };
  using Properties = std::vector<std::pair<std::string, std::string>>;

  LONG State() const { return state_; }
  void SetState(LONG state) { state_ = state; }
  Action Start();
  Action Stop();
  Action Reinitialize();

  void SetProperty(const std::string& name, std::optional<std::string> value);
  Lookup Property(const std::string& name) const;

  void SetProductIds(const std::string& ids) { productIds_ = ids; }
  void SetProductProperty(const std::string& productId, const std::string& name, const std::string& value);
  void SetProductProperties(const std::string& productId, const std::string& properties);
  // Products and their properties from an INFO text: one node per product id, in the order the service lists
  // them, its properties below a node "@" (grouped ones nested, as FLAGS { USERLOCAL true }). Throws
  // boost::property_tree::ptree_error when the text does not parse.
  void AddProducts(const std::string& infoText);
  // "Install" starts installing the product: its status reads "INSTALLING" until the service says otherwise; to
  // the service as a whole it starts every install that waits ("READYTOINSTALL", "WAITFORAUTOINSTALL").
  // "Cancel" to the service as a whole puts back every install not finished; "ToasterShown" ends the product's
  // toaster request. Other messages change nothing.
  void ReceiveProductMessage(const std::string& productId, const std::string& message);
  // A product that the next successful discovery finds.
  void AddUndiscoveredProduct(const std::string& productId, const Properties& properties);
  // Lists the products found; answers their ids as a notification text, empty when none were found.
  std::string CompleteDiscovery();

  Lookup ProductIds() const { return {true, productIds_}; }
  // Empty when the service has no such product or property.
  Lookup ProductProperty(const std::string& productId, const std::string& name) const;
  // As set, else the product's properties as an INFO text below a node "@".
  Lookup ProductProperties(const std::string& productId) const;

 private:
  static constexpr LONG kStarting = 1;
  static constexpr LONG kRunning = 2;
  static constexpr LONG kStopping = 3;
  static constexpr LONG kStopped = 4;

  LONG state_ = kRunning;
  std::map<std::string, std::optional<std::string>> properties_;
  std::string productIds_;
  std::map<std::pair<std::string, std::string>, std::string> productProperty_;
  std::map<std::string, std::string> productProperties_;
  std::vector<std::pair<std::string, Properties>> undiscovered_;
};

}  // namespace enginesim
