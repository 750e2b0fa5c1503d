#pragma once

// One program that the software-health service watches, as the page holds it: the product id and the
// properties the service gave when the record was made. Records are shared between the page's list and every
// copy of it, and never change after they are made, so copies are read without a lock.

#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "hlengine/DomElement.h"

namespace patchmgmt {

class ZmBehav_PagePatchMgmt;

class ProductBox {
 public:
  // Takes the INFO text's tree only when the whole text parses; otherwise the record has no properties.
  ProductBox(std::string id, const std::string& propertiesText, ZmBehav_PagePatchMgmt* page);

  const std::string& GetId() const { return id_; }
  ZmBehav_PagePatchMgmt* GetPage() const { return page_; }
  // A property by its path below "@" ("FLAGS.USERLOCAL"); empty when missing.
  std::string GetProperty(const std::string& path) const;
  std::string GetStatus() const;
  std::string GetName() const;
  bool IsHidden() const;
  bool IsIgnored() const;
  // Not ignored, not hidden, and the user can act on its update now.
  bool NeedsAction() const;

  // The product's box on the page, on the UI thread. The page keeps the box the record makes: element handles
  // belong to the UI thread, while records are released on the service's threads too.
  // A box in the container for the product's status below `page`; none for a hidden product, a status without a
  // container, or a missing container or template.
  htmlayout::dom::element CreateElement(HELEMENT page) const;
  // The box's content from the pool, its state attributes, icon and product id.
  void Fill(htmlayout::dom::element& box) const;
  // Puts the properties named by the "databinding" attributes of the box and its descendants in, as text.
  void ApplyDataBinding(htmlayout::dom::element& box) const;

 private:
  boost::property_tree::ptree properties_;
  ZmBehav_PagePatchMgmt* page_;
  std::string id_;
};

using ProductPtr = std::shared_ptr<const ProductBox>;
using ProductList = std::vector<ProductPtr>;

// The service's flags are true only as "true" spelled exactly so.
bool IsTrueFlag(const std::string& value);
// The statuses on which the user can act now: an update of the product's own, or an install that waits.
bool IsActionableStatus(const std::string& status);

}  // namespace patchmgmt
