#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ChangeJournal.h"

namespace hlengine {
class Document;
class Element;
}  // namespace hlengine

namespace hlrender {

struct Mirror;

// What a batch of changes asks of the mirror, each element once: children to build again (only the topmost
// of nested ones) and elements to style again (those not under children built again). Both read the tree as it is now,
// so one pass over an element covers all its changes and those of everything under it.
class UpdatePlan {
 public:
  struct Restyle {
    hlengine::Element* element;
    bool remeasure;
  };

  UpdatePlan(const std::vector<DomChange>& changes, const hlengine::Document& document, const Mirror& mirror);

  // A change litehtml cannot take in place: the whole mirror is built anew.
  bool RebuildAll() const { return rebuildAll_; }
  const std::vector<hlengine::Element*>& Rebuilds() const { return rebuilds_; }
  const std::vector<Restyle>& Restyles() const { return restyles_; }
  // Elements only to paint again: an update that asks for no measuring brings nothing new to style, since
  // every change of what the mirror reads comes with a record of its own.
  const std::vector<hlengine::Element*>& Redraws() const { return redraws_; }
  // Every element a change names, those under a rebuild included: a rebuild keeps the mirror of a child
  // only when nothing under it is among them.
  const std::unordered_set<const hlengine::Element*>& Touched() const { return touched_; }

 private:
  void Plan(const DomChange& change, hlengine::Element& element, const Mirror& mirror);
  void PlanRestyle(hlengine::Element& element, bool remeasure);
  // Keeps the rebuilds no other covers and the restyles no rebuild covers.
  void Reduce();
  void MergeNestedRestyles();
  hlengine::Element* RestyledAbove(const hlengine::Element& element) const;
  // Whether the element lies under an element whose children are built again.
  bool UnderRebuild(const hlengine::Element& element) const;

  bool rebuildAll_ = false;
  std::vector<hlengine::Element*> rebuilds_;
  std::unordered_set<const hlengine::Element*> rebuilt_;
  std::vector<Restyle> restyles_;
  std::unordered_map<const hlengine::Element*, size_t> restyleAt_;
  std::vector<hlengine::Element*> redraws_;
  std::unordered_set<const hlengine::Element*> redrawn_;
  std::unordered_set<const hlengine::Element*> touched_;
};

}  // namespace hlrender
