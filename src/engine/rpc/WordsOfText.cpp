/*
 * Gives the handler begin and end iterators over a stream that lives only for the call.
 */
#include "engine/rpc/WordsOfText.h"

#include <sstream>

namespace zsp::rpc::client {

void deliverWords(const IEngineClient::WordsHandler& handler, const std::string& text) {
  std::istringstream words(text);
  handler(IEngineClient::WordIterator(words), IEngineClient::WordIterator());
}

}  // namespace zsp::rpc::client
