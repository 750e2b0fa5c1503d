/*
 * Holds the tree in which a hive is searched and edited. Each key keeps its subkeys by value in a
 * vector sorted by folded name, so finding, adding and deleting share the binary search in
 * LowerBound. Values stay unsorted and are found by a linear scan through machine::NamesEqual.
 * Because subkeys live inside their parent's vector, adding or deleting one can invalidate
 * pointers and references to its siblings.
 */
#include "HiveKey.h"

#include <algorithm>
#include <utility>

#include "machine/NameFold.h"

namespace registry {

// Folds name_ and not the parameter, which has already been moved from; this relies on name_ being
// declared before foldedName_.
HiveKey::HiveKey(std::u16string name) : name_(std::move(name)), foldedName_(machine::FoldName(name_)) {}

const RegistryValue* HiveKey::FindValue(std::u16string_view name) const {
  auto found = std::find_if(values_.begin(), values_.end(),
                            [&](const RegistryValue& value) { return machine::NamesEqual(value.name, name); });
  return found == values_.end() ? nullptr : &*found;
}

void HiveKey::SetValue(RegistryValue value) {
  auto found = std::find_if(values_.begin(), values_.end(), [&](const RegistryValue& existing) {
    return machine::NamesEqual(existing.name, value.name);
  });
  if (found == values_.end()) {
    values_.push_back(std::move(value));
  } else {
    // Only type and data are replaced, so the value keeps its place in the order and the spelling
    // it was first set with.
    found->type = value.type;
    found->data = std::move(value.data);
  }
}

bool HiveKey::DeleteValue(std::u16string_view name) {
  auto found = std::find_if(values_.begin(), values_.end(),
                            [&](const RegistryValue& value) { return machine::NamesEqual(value.name, name); });
  if (found == values_.end()) {
    return false;
  }
  values_.erase(found);
  return true;
}

// Expects a name that is already folded, since it is compared directly with the stored folded
// names.
std::vector<HiveKey>::const_iterator HiveKey::LowerBound(std::u16string_view foldedName) const {
  return std::lower_bound(subkeys_.begin(), subkeys_.end(), foldedName,
                          [](const HiveKey& key, std::u16string_view name) { return key.foldedName_ < name; });
}

const HiveKey* HiveKey::FindSubkey(std::u16string_view name) const {
  const std::u16string folded = machine::FoldName(name);
  auto found = LowerBound(folded);
  return (found != subkeys_.end() && found->foldedName_ == folded) ? &*found : nullptr;
}

HiveKey* HiveKey::FindSubkey(std::u16string_view name) {
  return const_cast<HiveKey*>(std::as_const(*this).FindSubkey(name));
}

HiveKey& HiveKey::AddSubkey(std::u16string_view name, bool& created) {
  const std::u16string folded = machine::FoldName(name);
  auto position = LowerBound(folded);
  created = position == subkeys_.end() || position->foldedName_ != folded;
  if (created) {
    // Inserting at the lower bound keeps the vector sorted, which the binary search depends on.
    position = subkeys_.insert(position, HiveKey(std::u16string(name)));
  }
  // LowerBound answers a const_iterator, so its index is used to reach the element as non-const.
  return subkeys_[static_cast<size_t>(position - subkeys_.begin())];
}

bool HiveKey::DeleteSubkey(std::u16string_view name) {
  const std::u16string folded = machine::FoldName(name);
  auto found = LowerBound(folded);
  if (found == subkeys_.end() || found->foldedName_ != folded) {
    return false;
  }
  subkeys_.erase(found);
  return true;
}

// Leading, trailing and doubled backslashes add no part: \a\\b gives "a" and "b", and an empty
// path gives no parts at all.
std::vector<std::u16string> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) {
      end = path.size();
    }
    if (end > start) {
      parts.emplace_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  return parts;
}

// An empty path answers the root itself; the first part without a matching subkey ends the walk
// with null.
const HiveKey* FindKey(const HiveKey& root, const std::vector<std::u16string>& path) {
  const HiveKey* key = &root;
  for (const std::u16string& part : path) {
    key = key->FindSubkey(part);
    if (key == nullptr) {
      return nullptr;
    }
  }
  return key;
}

HiveKey* FindKey(HiveKey& root, const std::vector<std::u16string>& path) {
  return const_cast<HiveKey*>(FindKey(std::as_const(root), path));
}

}  // namespace registry
