/*
 * Turns remote calls on the chest interface into calls of the s_ handlers: parameters are taken by
 * index, counts are checked against the arrays sent beside them, and the handler's status
 * completes the call. The client's handle, parameter 0, holds a ChestServerContext made by
 * OpenContext, from which CallerOf takes the caller that handlers check ownership against.
 * Procedures builds the dispatch table, in which the same function can serve a plain procedure and
 * one with a password. ChestRpcServer opens the store and loads the list before the listener
 * exists, and stops the listener before freeing the list.
 */
#include "chest/service/ChestRpcServer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chest/service/ChestCallerContext.h"
#include "chest/service/ChestEntryHandlers.h"
#include "chest/service/ChestPassword.h"
#include "chest/service/ChestReadHandlers.h"
#include "chest/service/ChestTransferHandlers.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"

namespace {

using Call = rpcrt::ServerCall;
using CallPtr = std::shared_ptr<rpcrt::ServerCall>;

// The most a reading procedure answers at once: the client's pieces are this long, and a larger request would
// only make the service hold a larger buffer for one caller.
constexpr DWORD kLargestPiece = 65536;

// What the server keeps behind a client's handle: the caller's context, freed by closing or by rundown.
class ChestServerContext : public rpcrt::ServerContext {
 public:
  explicit ChestServerContext(ChestCallerContext* caller) : caller_(caller) {}
  ~ChestServerContext() override { Free(); }
  ChestServerContext(const ChestServerContext&) = delete;
  ChestServerContext& operator=(const ChestServerContext&) = delete;

  void Rundown() override { Free(); }
  // The exchange leaves null behind, so closing, rundown and the destructor may all come here
  // while the caller's context is handed over for freeing just once.
  void Free() { chestFreeContext(std::exchange(caller_, nullptr)); }
  ChestCallerContext* Caller() const { return caller_; }

 private:
  ChestCallerContext* caller_;
};

ChestCallerContext* CallerOf(const Call& call) {
  // A call without a handle, or with one of another kind, gives null here; so does a context that
  // was already freed.
  const auto context = std::dynamic_pointer_cast<ChestServerContext>(call.InContext(0));
  return context ? context->Caller() : nullptr;
}

// Pairs as the handlers take them; a pair sent without a text stays without one.
class ReceivedPairs {
 public:
  // Keeps pointers into the received strings, not copies: the call's pairs must outlive this
  // object. A missing text becomes null, which stays distinct from an empty one.
  explicit ReceivedPairs(const rpcrt::WideStringPairs& pairs) {
    for (const auto& [name, value] : pairs) {
      pairs_.push_back({name ? name->c_str() : nullptr, value ? value->c_str() : nullptr});
    }
  }
  const ChestValuePair* Data() const { return pairs_.data(); }

 private:
  std::vector<ChestValuePair> pairs_;
};

const BYTE* BytesOf(const std::string& bytes) { return reinterpret_cast<const BYTE*>(bytes.data()); }

// The stubs of the home runtime take an array's length from the count beside it; here both travel, and a call
// whose two disagree is refused as malformed.
bool CountsAgree(const Call& call, size_t count, size_t items) {
  // The cast makes a negative count a huge one (-1 becomes 4294967295), so it cannot pass for the
  // length of a short array.
  return static_cast<DWORD>(call.InLong(count)) == items;
}

// The index of a parameter after the password, when the procedure has one.
struct Shift {
  size_t by;
  // Lets one function serve both layouts. AddFile's data is parameter 2 in the plain procedure;
  // with a password in parameter 1 everything after it moves by one, and at(2) gives 3.
  size_t operator()(size_t param) const { return param + by; }
};

void AddFile(Call& call, Shift at) {
  const std::string& data = call.InBytes(at(2));
  const rpcrt::WideStringPairs& pairs = call.InPairs(at(4));
  if (!CountsAgree(call, at(3), data.size()) || !CountsAgree(call, at(5), pairs.size())) {
    return call.Fail(RPC_X_BAD_STUB_DATA);
  }
  // Stays 0 in the reply unless the handler stores a number, which it does only as its last step.
  DWORD number = 0;
  const ReceivedPairs received(pairs);
  const DWORD status = s_AddFile(CallerOf(call), &number, BytesOf(data), static_cast<DWORD>(data.size()),
                                 received.Data(), static_cast<DWORD>(pairs.size()));
  call.SetOutLong(at(1), static_cast<LONG>(number));
  call.Complete(static_cast<LONG>(status));
}

void DelFile(Call& call, Shift at) {
  const rpcrt::Longs& numbers = call.InLongs(at(1));
  if (!CountsAgree(call, at(2), numbers.size())) {
    return call.Fail(RPC_X_BAD_STUB_DATA);
  }
  // The numbers arrive as signed longs; the copy gives the handler the DWORD array it takes.
  std::vector<DWORD> asked(numbers.begin(), numbers.end());
  call.Complete(static_cast<LONG>(s_DelFile(asked.data(), static_cast<DWORD>(asked.size()))));
}

void NewFile(Call& call, Shift at) {
  DWORD number = 0;
  const DWORD status = s_NewFile(CallerOf(call), &number, static_cast<DWORD>(call.InLong(at(2))));
  call.SetOutLong(at(1), static_cast<LONG>(number));
  call.Complete(static_cast<LONG>(status));
}

void AppFile(Call& call, Shift at) {
  const std::string& data = call.InBytes(at(2));
  if (!CountsAgree(call, at(3), data.size())) {
    return call.Fail(RPC_X_BAD_STUB_DATA);
  }
  call.Complete(static_cast<LONG>(s_AppFile(CallerOf(call), static_cast<DWORD>(call.InLong(at(1))), BytesOf(data),
                                            static_cast<DWORD>(data.size()))));
}

void EndFile(Call& call, Shift at) {
  const rpcrt::WideStringPairs& pairs = call.InPairs(at(3));
  if (!CountsAgree(call, at(4), pairs.size())) {
    return call.Fail(RPC_X_BAD_STUB_DATA);
  }
  const ReceivedPairs received(pairs);
  call.Complete(static_cast<LONG>(s_EndFile(CallerOf(call), static_cast<DWORD>(call.InLong(at(1))),
                                            static_cast<DWORD>(call.InLong(at(2))), received.Data(),
                                            static_cast<DWORD>(pairs.size()))));
}

void SetValue(Call& call, Shift at) {
  call.Complete(static_cast<LONG>(s_SetValue(CallerOf(call), static_cast<DWORD>(call.InLong(at(1))),
                                             call.InWideString(at(2)).c_str(), call.InWideString(at(3)).c_str())));
}

void RestoreFile(Call& call, Shift at) {
  call.Complete(static_cast<LONG>(s_RestoreFile(CallerOf(call), static_cast<DWORD>(call.InLong(at(1))))));
}

// Reads up to the asked size (at most one piece) into the reply; `read` does the handler's work.
template <class Read>
void ReadPiece(Call& call, size_t sizeParam, size_t bufferParam, Read read) {
  // The size is compared unsigned, so a request of -1 is cut to 65536 instead of becoming a
  // negative length.
  DWORD size = std::min(static_cast<DWORD>(call.InLong(sizeParam)), kLargestPiece);
  std::string buffer(size, '\0');
  const DWORD status = read(reinterpret_cast<BYTE*>(buffer.data()), &size);
  // A failed read sends no bytes at all, and the handler's size can shrink the buffer but not grow
  // it: with 65536 asked and 100 read, 100 bytes go back.
  buffer.resize(status == ERROR_SUCCESS ? std::min<size_t>(size, buffer.size()) : 0);
  // Must come before the next line, which moves the buffer away and with it the size.
  call.SetOutLong(sizeParam, static_cast<LONG>(buffer.size()));
  call.SetOutBytes(bufferParam, std::move(buffer));
  call.Complete(static_cast<LONG>(status));
}

void GetList(Call& call) {
  DWORD snapshot = static_cast<DWORD>(call.InLong(1));
  ReadPiece(call, 4, 2, [&](BYTE* buffer, DWORD* size) {
    const DWORD status = s_GetList(CallerOf(call), &snapshot, buffer, static_cast<DWORD>(call.InLong(3)), size);
    // Set inside the callback because ReadPiece completes the call as soon as the callback's
    // result is packed; afterwards would be too late. The handler may have changed the number it
    // was given.
    call.SetOutLong(1, static_cast<LONG>(snapshot));
    return status;
  });
}

void GetFile(Call& call) {
  ReadPiece(call, 4, 2, [&](BYTE* buffer, DWORD* size) {
    return s_GetFile(static_cast<DWORD>(call.InLong(1)), buffer, static_cast<DWORD>(call.InLong(3)), size);
  });
}

void OpenContext(Call& call) {
  ChestCallerContext* caller = chestOpenContext(call.Binding());
  // When no caller context is made, the client gets a null handle, still with status 0.
  call.SetOutContext(0, caller ? std::make_shared<ChestServerContext>(caller) : nullptr);
  call.Complete(0);
}

void CloseContext(Call& call) {
  if (const auto context = std::dynamic_pointer_cast<ChestServerContext>(call.InContext(0))) {
    // Frees the caller at once, even if another reference keeps the context object alive; the null
    // handle set below tells the client that its own is gone.
    context->Free();
  }
  call.SetOutContext(0, nullptr);
  call.Complete(0);
}

void GetChestSpace(Call& call) {
  call.SetOutHyper(1, s_GetChestSpace());
  call.Complete(0);
}

using Handler = void (*)(Call&, Shift);

// A password procedure runs its handler only for a caller whose password passes.
rpcrt::ServerProcedure WithPassword(Handler handler) {
  return [handler](const CallPtr& call) {
    // Checked on each call, before the handler sees any parameter. A wrong password is an ordinary
    // reply with an error status, whereas malformed counts end in Fail.
    if (!chestCheckPassword(CallerOf(*call), call->InWideString(1).c_str())) {
      return call->Complete(ERROR_INVALID_PASSWORD);
    }
    handler(*call, Shift{1});
  };
}

rpcrt::ServerProcedure Plain(Handler handler) {
  return [handler](const CallPtr& call) { handler(*call, Shift{0}); };
}

rpcrt::ServerProcedure Plain(void (*handler)(Call&)) {
  return [handler](const CallPtr& call) { handler(*call); };
}

std::vector<rpcrt::ServerProcedure> Procedures(size_t count, const rpcrt::InterfaceFormat& format,
                                               const ChestCallObserver& observer) {
  // The position is the procedure's number and must match the order in the interface format, so
  // new procedures belong at the end. Cutting the table for an older server drops the last ones: a
  // count of 11 ends with GetChestSpace and leaves no password procedure.
  std::vector<rpcrt::ServerProcedure> procedures = {
      Plain(OpenContext),    Plain(CloseContext),    Plain(GetList),
      Plain(AddFile),        Plain(DelFile),         Plain(GetFile),
      Plain(NewFile),        Plain(AppFile),         Plain(EndFile),
      Plain(SetValue),       Plain(GetChestSpace),   WithPassword(AddFile),
      WithPassword(DelFile), WithPassword(NewFile),  WithPassword(AppFile),
      WithPassword(EndFile), WithPassword(SetValue), WithPassword(RestoreFile),
  };
  procedures.resize(std::min(count, procedures.size()));
  if (observer) {
    for (size_t i = 0; i < procedures.size(); ++i) {
      // The capture copies the bare procedure before the assignment replaces it, so the wrapper
      // runs the original and not itself.
      procedures[i] = [observer, name = format.procedures[i].name, run = procedures[i]](const CallPtr& call) {
        observer(name);
        run(call);
      };
    }
  }
  return procedures;
}

}  // namespace

ChestRpcServer::ChestRpcServer(LPCWSTR folder, size_t procedures, ChestCallObserver observer)
    : format_(ChestInterfaceUpTo(procedures)) {
  // Any status other than 0 leaves the constructor as a thrown DWORD, before a list is loaded or a
  // listener made.
  if (const DWORD status = chestServInit(folder)) {
    throw status;
  }
  chestStore().inProcess = false;
  chestLoadList();
  server_ = std::make_unique<rpcrt::Server>(format_, Procedures(procedures, format_, observer));
}

ChestRpcServer::~ChestRpcServer() {
  // Reset by hand because members are destroyed only after this body, when the list that the
  // handlers work on would already be freed.
  server_.reset();
  chestFreeList();
}
