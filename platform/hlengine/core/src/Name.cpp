/*
 * Interns strings in one process-wide table, so that each spelling has a single entry to which its
 * Names refer. Each entry also points to the entry of its lower-case form.
 */
#include "hlengine/Name.h"

#include <deque>
#include <mutex>
#include <unordered_map>

#include "crt/CaseFold.h"

namespace hlengine {
namespace {

class NameTable {
 public:
  NameTable() {
    empty_ = &entries_.emplace_back(Name::Entry{std::string(), nullptr});
    empty_->folded = empty_;
    bySpelling_.emplace(std::string_view(), empty_);
  }

  const Name::Entry* Intern(std::string_view spelling) {
    std::lock_guard lock(mutex_);
    if (auto found = bySpelling_.find(spelling); found != bySpelling_.end()) {
      return found->second;
    }
    const std::string folded = crt::AsciiToLower(spelling);
    // "OnClick" first gets an entry for "onclick", which is its own folded form, and then one for
    // itself that points there.
    const Name::Entry* foldedEntry = InsertLocked(folded, nullptr);
    return folded == spelling ? foldedEntry : InsertLocked(spelling, foldedEntry);
  }

  const Name::Entry* Empty() const { return empty_; }

 private:
  Name::Entry* InsertLocked(std::string_view spelling, const Name::Entry* folded) {
    if (auto found = bySpelling_.find(spelling); found != bySpelling_.end()) {
      return found->second;
    }
    Name::Entry* entry = &entries_.emplace_back(Name::Entry{std::string(spelling), folded});
    if (!folded) {
      entry->folded = entry;
    }
    // Keyed by the entry's own text, because the caller's may go away. The deque doesn't move its
    // elements when it grows at the end, and none are removed, so keys and handed-out pointers
    // stay valid.
    bySpelling_.emplace(entry->text, entry);
    return entry;
  }

  std::mutex mutex_;
  std::deque<Name::Entry> entries_;
  std::unordered_map<std::string_view, Name::Entry*> bySpelling_;
  Name::Entry* empty_ = nullptr;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

}  // namespace

Name::Name() : entry_(Table().Empty()) {}

Name Name::Intern(std::string_view spelling) { return Name(Table().Intern(spelling)); }

const char* Name::Spelling() const { return entry_->text.c_str(); }

const char* Name::Folded() const { return entry_->folded->text.c_str(); }

}  // namespace hlengine
