#pragma once

// The threat alert dialog's fixed choices: the words of its pages' controls, the answers they stand for and the
// numbered texts it shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

// The action code of a blocked threat for the word of its "action" control.
int32_t BlockedThreatActionCode(std::u16string_view word);
// The type text's string for the kind bits (0x70) of the first hidden item.
UINT HiddenItemTypeTextId(uint32_t typeFlags);
// 0 delete, 2 block, 1 for any other word.
uint32_t ThreatDetectedAction(std::u16string_view word);

// The behaviour shield's actions, one bit each.
inline constexpr int32_t kBehaviorDeny = 4;
// The preselected action: the stored one when the mask allows it, else deny.
int32_t PreselectedBehaviorAction(int32_t stored, int32_t allowedMask);
// "allow", "allow_trust", "deny_kill", "deny_chest"; "deny" for anything else.
std::u16string_view BehaviorActionWord(int32_t action);
// Nothing for a word that is no action.
std::optional<int32_t> BehaviorActionOfWord(std::u16string_view word);
// The words of every action, with their bits, in page order.
struct BehaviorOption {
  std::u16string_view word;
  int32_t bit;
};
inline constexpr BehaviorOption kBehaviorOptions[] = {
    {u"allow", 1}, {u"allow_trust", 2}, {u"deny", 4}, {u"deny_kill", 8}, {u"deny_chest", 16}};
// 0 for a resource kind that has no text.
UINT BehaviorResourceTextId(int32_t resourceKind);

// 0 continue, 1 for any other word.
int32_t FileReputationAnswer(std::u16string_view word);
// The reason text for the first reason flag found; 0 with none.
UINT AutoSandboxReasonTextId(int32_t reasonFlags);

// Auto-sandbox answers.
inline constexpr int32_t kRunInSandbox = 1;
inline constexpr int32_t kRunNormally = 2;
// Nothing for a word that is neither choice.
std::optional<int32_t> AutoSandboxAnswer(std::u16string_view word);

// The exclusion list's buffer, terminator included.
inline constexpr size_t kExclusionListCapacity = 4000;
// The list with the program appended in double quotes; nothing when it would not fit the buffer.
std::optional<std::u16string> ExclusionListWithProgram(const std::u16string& list, const std::u16string& path);
