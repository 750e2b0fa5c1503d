/*
 * Holds the process's one registered source in an atomic pointer, so threads can look it up while
 * it is being set. The atomic guards the pointer, not the source's lifetime.
 */
#include "remotecontent/requests/IpmRequestSource.h"

#include <atomic>

namespace remotecontent {
namespace {

std::atomic<IpmRequestSource*> theSource{nullptr};

}  // namespace

std::u16string GetTopmostFramePage(const IpmRequestSource& source) {
  const std::optional<IpmTopmostFrame> frame = source.GetTopmostFrame();
  return frame ? frame->contentsPage : std::u16string();
}

void SetIpmRequestSource(IpmRequestSource* source) { theSource.store(source); }

IpmRequestSource* GetIpmRequestSource() { return theSource.load(); }

}  // namespace remotecontent
