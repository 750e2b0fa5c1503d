#pragma once

#include <string>

#include "engine/rpc/IEngineClient.h"

namespace zsp::rpc::client {

// Hands `handler` the white-space separated words of `text`.
void deliverWords(const IEngineClient::WordsHandler& handler, const std::string& text);

}  // namespace zsp::rpc::client
