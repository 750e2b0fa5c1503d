/*
 * Keeps two process ids per thread, both 0 until set, and scope objects that each replace one of
 * them. A scope stores the value it displaced and restores it on destruction, so nested scopes
 * must end in reverse order on their own thread.
 */
#include "win32/MessageSender.h"

#include <utility>

#include "MessageSenderInternals.h"

namespace {

thread_local DWORD t_actingFor = 0;
thread_local DWORD t_handlingFrom = 0;

}  // namespace

namespace win32 {

DWORD CurrentMessageSenderProcess() { return t_handlingFrom; }

ScopedMessageSenderProcess::ScopedMessageSenderProcess(DWORD processId)
    : previous_(std::exchange(t_actingFor, processId)) {}

ScopedMessageSenderProcess::~ScopedMessageSenderProcess() { t_actingFor = previous_; }

namespace detail {

DWORD ActingSenderProcess() { return t_actingFor; }

HandlingMessageFrom::HandlingMessageFrom(DWORD processId) : previous_(std::exchange(t_handlingFrom, processId)) {}

HandlingMessageFrom::~HandlingMessageFrom() { t_handlingFrom = previous_; }

}  // namespace detail

}  // namespace win32
