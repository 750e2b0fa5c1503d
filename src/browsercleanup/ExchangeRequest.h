#pragma once

// One request to the engine's browser clean-up service: the envelope around the client data and the command's
// data document, written as compact JSON, and the engine's answer.

#include <cstdint>
#include <string>

#include "browsercleanup/JsonDocument.h"
#include "crt/WinTypes.h"

class IZemroCore;

namespace browsercleanup {

inline constexpr char16_t kGetExtensionsCommand[] = u"GetExtensions";
inline constexpr char16_t kCleanupCommand[] = u"Cleanup";
inline constexpr char16_t kReportChangesCommand[] = u"ReportChanges";

// The request tree: "path", "args.command", "args.clientdata", then the data under "args.<dataKey>" when a key
// is given.
JsonTree BuildRequest(const std::u16string& command, const JsonTree& clientData, const std::u16string& dataKey = {},
                      const JsonTree& data = {});

// Sends the request and fills `reply` (emptied first); the engine's status, ERROR_NOT_READY without an engine.
DWORD SendRequest(IZemroCore* core, int32_t clientMode, const std::u16string& command, const std::u16string& dataKey,
                  const JsonTree& data, std::u16string& reply);

}  // namespace browsercleanup
