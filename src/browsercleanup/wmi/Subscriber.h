#pragma once

// An asynchronous WMI event query for as long as the object lives: WMI calls the program's sink through a stub
// of the unsecured apartment, on WMI's own threads, and the sink hands each event object to the event callback
// and each failure WMI reports to the error callback. Deleting the subscriber cancels the query. Failures throw
// _com_error.

#include <atomic>
#include <functional>

#include "com/Bstr.h"
#include "com/ComError.h"
#include "com/ComPtr.h"
#include "com/Wbem.h"

namespace Win32::WMI {

class Class;

class Subscriber {
 public:
  using EventCallback = std::function<void(const Class&)>;
  using ErrorCallback = std::function<void(const _com_error&)>;

  class AsyncEventHandler final : public IWbemObjectSink {
   public:
    // Starts without a reference: the first QueryInterface takes it.
    AsyncEventHandler(EventCallback onEvent, ErrorCallback onError);
    AsyncEventHandler(const AsyncEventHandler&) = delete;
    AsyncEventHandler& operator=(const AsyncEventHandler&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Each object goes to the event callback in order. A _com_error the callback throws stops the walk with its
    // result, any other exception (an empty callback too) with WBEM_E_FAILED.
    HRESULT Indicate(LONG count, IWbemClassObject** objects) override;
    // A failure goes to the error callback; always 0.
    HRESULT SetStatus(LONG flags, HRESULT result, BSTR parameter, IWbemClassObject* object) override;

   private:
    virtual ~AsyncEventHandler() = default;

    std::atomic<LONG> references_{0};
    EventCallback onEvent_;
    ErrorCallback onError_;
  };

  Subscriber(const com::ComPtr<IWbemServices>& services, BSTR query, EventCallback onEvent, ErrorCallback onError);
  // Cancels the query, then lets go of every reference.
  ~Subscriber();
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

 private:
  com::ComPtr<IWbemServices> services_;
  com::ComPtr<IUnsecuredApartment> apartment_;
  com::ComPtr<IUnknown> stub_;
  com::ComPtr<IWbemObjectSink> stubSink_;
  com::ComPtr<IWbemObjectSink> sink_;
};

}  // namespace Win32::WMI
