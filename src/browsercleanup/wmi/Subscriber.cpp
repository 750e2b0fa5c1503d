/*
 * Runs a WQL notification query whose results come back through a chain: WMI calls the stub, the
 * stub calls the program's sink, and the sink calls the two callbacks. The constructor builds this
 * chain from the sink outwards and starts the query last, when every link exists. The destructor
 * cancels with the same stub sink that started the query, because WMI identifies the call by it.
 */
#include "browsercleanup/wmi/Subscriber.h"

#include <exception>
#include <utility>

#include "browsercleanup/wmi/Class.h"
#include "browsercleanup/wmi/ComCheck.h"
#include "com/ClassRegistry.h"

namespace Win32::WMI {

Subscriber::AsyncEventHandler::AsyncEventHandler(EventCallback onEvent, ErrorCallback onError)
    : onEvent_(std::move(onEvent)), onError_(std::move(onError)) {}

HRESULT Subscriber::AsyncEventHandler::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  if (iid != IID_IUnknown && iid != IID_IWbemObjectSink) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // For a new handler this takes the count from 0 to 1.
  AddRef();
  *object = static_cast<IWbemObjectSink*>(this);
  return S_OK;
}

ULONG Subscriber::AsyncEventHandler::AddRef() { return static_cast<ULONG>(++references_); }

ULONG Subscriber::AsyncEventHandler::Release() {
  // The result is kept in a local because no member may be read after `delete this`.
  const LONG left = --references_;
  if (left == 0) {
    delete this;
  }
  return static_cast<ULONG>(left);
}

HRESULT Subscriber::AsyncEventHandler::Indicate(LONG count, IWbemClassObject** objects) {
  try {
    for (LONG i = 0; i < count; ++i) {
      onEvent_(Class(objects[i]));
    }
  } catch (const _com_error& error) {
    return error.Error();
  } catch (...) {
    return WBEM_E_FAILED;
  }
  return WBEM_S_NO_ERROR;
}

HRESULT Subscriber::AsyncEventHandler::SetStatus(LONG, HRESULT result, BSTR, IWbemClassObject*) {
  // Success codes and a missing error callback are passed over in silence.
  if (FAILED(result) && onError_) {
    try {
      onError_(_com_error(result));
    } catch (...) {
      // WMI cannot take an exception back; the report is all it gave.
    }
  }
  return WBEM_S_NO_ERROR;
}

Subscriber::Subscriber(const com::ComPtr<IWbemServices>& services, BSTR query, EventCallback onEvent,
                       ErrorCallback onError)
    : services_(services) {
  auto* handler = new AsyncEventHandler(std::move(onEvent), std::move(onError));
  // The first reference goes to `sink_`, so a throw further down still frees the handler through
  // that member.
  HRESULT result = handler->QueryInterface(IID_IWbemObjectSink, sink_.PutVoid());
  ThrowIfFailed(result, sink_.Get());
  result = CoCreateInstance(CLSID_UnsecuredApartment, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnsecuredApartment,
                            apartment_.PutVoid());
  ThrowIfFailed(result, apartment_.Get());
  result = apartment_->CreateObjectStub(sink_.Get(), stub_.Put());
  ThrowIfFailed(result, stub_.Get());
  // CreateObjectStub gives a plain IUnknown, while the query needs the sink interface.
  result = stub_->QueryInterface(IID_IWbemObjectSink, stubSink_.PutVoid());
  ThrowIfFailed(result, stubSink_.Get());
  const com::Bstr language(u"WQL");
  ThrowIfFailed(services_->ExecNotificationQueryAsync(language.Get(), query, 0, nullptr, stubSink_.Get()));
}

Subscriber::~Subscriber() { services_->CancelAsyncCall(stubSink_.Get()); }

}  // namespace Win32::WMI
