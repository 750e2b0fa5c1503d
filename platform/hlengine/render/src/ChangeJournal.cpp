/*
 * Collects what a watched document tells its observers into a list that the mirror takes in one
 * go. Once a rebuild is due the list stays empty and further changes are dropped until Take()
 * clears the flag, which starts out set. A leaving subtree bypasses the list and goes straight to
 * the handler.
 */
#include "ChangeJournal.h"

#include <utility>

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlrender/DocumentWatch.h"

namespace hlrender {
namespace {

// Past this many changes, building the mirror anew costs less than updating it element by element.
constexpr size_t kMostChanges = 512;

}  // namespace

ChangeJournal::ChangeJournal(const DocumentWatch& watch, LeavingHandler onLeaving)
    : watch_(watch), onLeaving_(std::move(onLeaving)) {
  if (watch_.Alive()) {
    watch_.Document().AddObserver(this);
  }
}

ChangeJournal::~ChangeJournal() {
  if (watch_.Alive()) {
    watch_.Document().RemoveObserver(this);
  }
}

// Read NeedsRebuild() before this call, which resets it.
std::vector<DomChange> ChangeJournal::Take() {
  rebuild_ = false;
  return std::exchange(changes_, {});
}

void ChangeJournal::Record(DomChange change) {
  if (rebuild_) {
    return;
  }
  // The 513th change since the last Take() empties the list instead of joining it.
  if (changes_.size() >= kMostChanges) {
    changes_.clear();
    rebuild_ = true;
    return;
  }
  changes_.push_back(std::move(change));
}

void ChangeJournal::OnAttributeChanged(hlengine::Element& element, hlengine::Name name) {
  Record(DomChange{DomChange::Kind::kAttribute, element.Uid(), name});
}

void ChangeJournal::OnStateChanged(hlengine::Element& element, uint32_t oldState, bool) {
  // XOR keeps the bits that differ: old 0110 and current 0011 give 0101.
  Record(DomChange{DomChange::Kind::kState, element.Uid(), {}, oldState ^ element.State()});
}

void ChangeJournal::OnChildrenChanged(hlengine::Element& parent) {
  Record(DomChange{DomChange::Kind::kChildren, parent.Uid(), {}});
}

void ChangeJournal::OnSubtreeLeaving(hlengine::Element& top) { onLeaving_(top); }

void ChangeJournal::OnUpdateRequested(hlengine::Element& element, bool remeasure) {
  Record(DomChange{DomChange::Kind::kUpdate, element.Uid(), {}, 0, remeasure});
}

void ChangeJournal::OnDocumentLoaded(hlengine::Element&) {
  changes_.clear();
  rebuild_ = true;
}

}  // namespace hlrender
