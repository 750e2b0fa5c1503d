/*
 * Turns an entry into one line of text and appends it to the target while holding the lock. The
 * writer shares ownership of its target and lock, and write ties them together through a guard
 * that lives until the append has returned.
 */
#include "remotecontent/clickstream/JournalWriter.h"

#include <sstream>
#include <utility>

#include <boost/make_shared.hpp>

namespace zsp::clickstream::writer {
namespace {

// Unlocks also when the append throws.
class journal_lock_guard {
 public:
  // If lock() throws, the guard never comes into being and its destructor does not run, so a lock
  // that was not taken is not released.
  explicit journal_lock_guard(lock::IJournalLock& lock) : lock_(lock) { lock_.lock(); }
  ~journal_lock_guard() { lock_.unlock(); }
  journal_lock_guard(const journal_lock_guard&) = delete;
  journal_lock_guard& operator=(const journal_lock_guard&) = delete;

 private:
  lock::IJournalLock& lock_;
};

class writer final : public IJournalWriter {
 public:
  writer(boost::shared_ptr<storage::IJournalTarget> target, boost::shared_ptr<lock::IJournalLock> lock)
      : target_(std::move(target)), lock_(std::move(lock)) {}

  void write(boost::shared_ptr<IJournalEntry> entry) override {
    std::ostringstream line;
    entry->encode(line);
    const journal_lock_guard guard(*lock_);
    target_->append(line.str());
  }

 private:
  boost::shared_ptr<storage::IJournalTarget> target_;
  boost::shared_ptr<lock::IJournalLock> lock_;
};

}  // namespace
}  // namespace zsp::clickstream::writer

namespace zsp::clickstream {

boost::shared_ptr<writer::IJournalWriter> createWriter(const boost::shared_ptr<storage::IJournalTarget>& target,
                                                       const boost::shared_ptr<lock::IJournalLock>& lock) {
  return boost::make_shared<writer::writer>(target, lock);
}

}  // namespace zsp::clickstream
