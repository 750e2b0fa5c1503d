/*
 * Holds one process-wide source pointer in an atomic, so registering and reading it need no lock.
 */
#include "remotecontent/IpmRequestSource.h"

#include <atomic>

namespace remotecontent {
namespace {

std::atomic<IpmRequestSource*> theSource{nullptr};

}  // namespace

void SetIpmRequestSource(IpmRequestSource* source) { theSource.store(source); }

IpmRequestSource* GetIpmRequestSource() { return theSource.load(); }

}  // namespace remotecontent
