#pragma once

// The products that the software-health service manages, as the user interface sees them.

#include <iterator>
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/rpc/IDisposable.h"

namespace zsp::rpc {

class IEngineClient {
 public:
  // The words of a text: product ids, or the ids a notification names.
  using WordIterator = std::istream_iterator<std::string>;
  using WordsHandler = boost::function<void(WordIterator, WordIterator)>;
  using Handler = boost::function<void()>;

  virtual ~IEngineClient() = default;
  // The handler runs once on the discovery's thread when the discovery call has ended, however it ended.
  virtual boost::shared_ptr<IDisposable> discoverProducts(const Handler& handler, const char* text) = 0;
  // Calls the handler on the calling thread before returning.
  virtual void queryProductIds(const WordsHandler& handler) = 0;
  virtual std::string queryProductProperty(const char* productId, const char* propName) = 0;
  virtual std::string queryProductProperties(const char* productId) = 0;
  virtual void updateProductProperty(const char* productId, const char* propName, const char* propValue) = 0;
  virtual void sendProductMessage(const char* productId, const char* message) = 0;
  // Both handlers run on the subscription's thread; fail_handler once, when it ends on failure.
  virtual boost::shared_ptr<IDisposable> subscribe(const WordsHandler& handler, const Handler& fail_handler) = 0;
};

// Throws RpcClientBindingFailed when the binding cannot be made.
boost::shared_ptr<IEngineClient> CreateEngineClient();

}  // namespace zsp::rpc
