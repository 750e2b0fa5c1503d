/*
 * Carries out the chest's operations over RPC and moves the index and file contents in pieces of
 * at most kChestBlockSize bytes. The helpers throw, and Run turns what they throw into the code
 * the public function answers. A handle is a record made by OpenContext, borrowed by the
 * operations and ended by chestFreeHandle. Added content gets kChestDataFileHeader in front and is
 * scrambled behind it, and extraction looks for that header to know how to treat the blocks.
 */
#include "chest/ChestClient.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "chest/ChestCalls.h"
#include "chest/ChestLocalMode.h"
#include "chest/service/ChestLocalOperations.h"
#include "chest/store/ChestDataFile.h"
#include "chest/store/ChestFailure.h"
#include "chest/store/ChestFileIo.h"
#include "crt/ErrorCodes.h"
#include "rpcrt/RpcException.h"
#include "suite/base/Base.h"
#include "suite/common/DepFiles.h"
#include "suite/common/GenericFile.h"
#include "suite/common/SimpleCode.h"
#include "suite/log/LogModule.h"

namespace {

constexpr int kDebugLevel = 7;
constexpr DWORD kPiece = kChestBlockSize;
constexpr DWORD kHeaderSize = static_cast<DWORD>(kChestDataFileHeader.size());

// Runs an operation's steps; a failure is logged once under the operation's name and answered.
template <class Steps>
DWORD Run(const char* operation, Steps steps) {
  // Catching everything means that a failed allocation, and not only a chest code, also ends as an
  // answer.
  try {
    steps();
    return ERROR_SUCCESS;
  } catch (...) {
    return chestReportFailure(operation, ChestCodes::Passed);
  }
}

// A buffer the runtime allocated for an answer, freed with the stub's routine.
struct AnswerBuffer {
  // ChestStub names malloc as the allocator, so free is its match. A call that failed before its
  // answer leaves `bytes` null, which free accepts.
  ~AnswerBuffer() { std::free(bytes); }
  unsigned char* bytes = nullptr;
  LONG length = 0;
};

class StringBinding {
 public:
  // Without an address the binding uses local RPC, with one it uses TCP. No endpoint is named,
  // which leaves finding it to the runtime.
  explicit StringBinding(LPCWSTR networkAddress) {
    chestThrowIfFailed(static_cast<DWORD>(RpcStringBindingComposeW(
        nullptr, networkAddress ? u"ncacn_ip_tcp" : u"ncalrpc", networkAddress, nullptr, nullptr, &text_)));
  }
  ~StringBinding() { RpcStringFreeW(&text_); }
  StringBinding(const StringBinding&) = delete;
  StringBinding& operator=(const StringBinding&) = delete;

  const WCHAR* Text() const { return text_; }

 private:
  RPC_WSTR text_ = nullptr;
};

// Returns a record with both a binding and a context, or throws. The record has no destructor of
// its own, so the failure paths below free the binding by hand.
std::unique_ptr<ChestHandleRecord> OpenContext(LPCWSTR networkAddress) {
  auto record = std::make_unique<ChestHandleRecord>();
  {
    // The text is needed only to make the binding and is freed at the end of this block.
    const StringBinding text(networkAddress);
    chestThrowIfFailed(static_cast<DWORD>(RpcBindingFromStringBindingW(text.Text(), &record->binding)));
  }
  try {
    rpcrt::ClientCall(ChestStub(), kChestOpenContext, record->binding, {&record->context});
  } catch (const rpcrt::RpcException& failure) {
    RpcBindingFree(&record->binding);
    const DWORD code = chestRpcFailureCode(failure.Status());
    logDebugA(kDebugLevel, "Error %lu in %s", code, "chestGetHandle secure context");
    chestThrow(code);
  }
  // A call that went through but left no context is answered with 5, access denied.
  if (record->context == nullptr) {
    RpcBindingFree(&record->binding);
    chestThrow(ERROR_ACCESS_DENIED);
  }
  return record;
}

// Fetches the index in pieces of one snapshot into the file.
void FetchIndex(HANDLE handle, kdw::root::CGenericFile& copy) {
  // Goes out as 0 with the first call and comes back as the service sets it. Sending the same
  // variable again ties the later pieces to the first one's snapshot.
  LONG snapshot = 0;
  for (LONG offset = 0;;) {
    AnswerBuffer piece;
    LONG size = static_cast<LONG>(kPiece);
    chestCall(handle, kChestGetList, {&snapshot, rpcrt::OutBytes{&piece.bytes, &piece.length}, offset, &size});
    // The smaller of the size the service states and the bytes that came, so the write stays
    // inside the buffer.
    const DWORD received = static_cast<DWORD>(std::min(size, piece.length));
    chestThrowIfFailed(copy.writein(piece.bytes, received));
    // A short piece is the last one. An index that is an exact multiple of kPiece takes one more
    // call to end the loop.
    if (received < kPiece) {
      return;
    }
    offset += static_cast<LONG>(received);
  }
}

std::vector<rpcrt::WideStringPairArgument> PairsOf(const std::array<ChestValuePair, kChestClientValueCount>& pairs) {
  std::vector<rpcrt::WideStringPairArgument> sent;
  for (const ChestValuePair& pair : pairs) {
    sent.push_back({pair.name, pair.value});
  }
  return sent;
}

// An answer of 0 means the end of the file, which is what ends the loop in AddInPieces.
DWORD ReadPiece(HANDLE file, std::vector<uint8_t>& buffer) {
  DWORD read = 0;
  chestThrowIfFailed(dep_fsReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read));
  return read;
}

// Sends a small file in one call, header and content in one buffer. Only the content is scrambled,
// because extraction compares the header as it stands.
void AddWhole(HANDLE handle, LPCWSTR password, DWORD* number, HANDLE file, DWORD size, const rpcrt::PairArray& pairs) {
  std::vector<uint8_t> buffer(kHeaderSize + size);
  std::copy(kChestDataFileHeader.begin(), kChestDataFileHeader.end(), buffer.begin());
  DWORD read = 0;
  chestThrowIfFailed(dep_fsReadFile(file, buffer.data() + kHeaderSize, size, &read));
  cyphSimpleCode(buffer.data() + kHeaderSize, read, 0, 0);
  // If the file gave fewer bytes than its size promised, only those read are sent, and the sizes
  // below follow the buffer.
  buffer.resize(kHeaderSize + read);
  LONG added = 0;
  chestCallWithPassword(handle, kChestAddFilePwd, password,
                        {&added, rpcrt::ByteArray{buffer.data(), static_cast<DWORD>(buffer.size())},
                         static_cast<LONG>(buffer.size()), pairs, static_cast<LONG>(pairs.count)});
  *number = static_cast<DWORD>(added);
}

// Sends a larger file in a fixed order: the first call reserves a number, the appends name it, and
// the end call brings the value pairs. `number` is set only after the end call has succeeded.
void AddInPieces(HANDLE handle, LPCWSTR password, DWORD* number, HANDLE file, DWORD size,
                 const rpcrt::PairArray& pairs) {
  LONG reserved = 0;
  // Counts the header too, because the header is sent as the first piece.
  const LONG total = static_cast<LONG>(size + kHeaderSize);
  chestCallWithPassword(handle, kChestNewFilePwd, password, {&reserved, total});
  const auto sendPiece = [&](const uint8_t* bytes, DWORD count) {
    chestCallWithPassword(handle, kChestAppFilePwd, password,
                          {reserved, rpcrt::ByteArray{bytes, count}, static_cast<LONG>(count)});
  };
  sendPiece(kChestDataFileHeader.data(), kHeaderSize);
  std::vector<uint8_t> block(kPiece);
  for (DWORD read = ReadPiece(file, block); read != 0; read = ReadPiece(file, block)) {
    // Full blocks start at multiples of kPiece behind the header, the same places where
    // GetFileFromChestRpc cuts the content.
    cyphSimpleCode(block.data(), read, 0, 0);
    sendPiece(block.data(), read);
  }
  chestCallWithPassword(handle, kChestEndFilePwd, password, {reserved, total, pairs, static_cast<LONG>(pairs.count)});
  *number = static_cast<DWORD>(reserved);
}

// Reads up to one piece of the entry's data file at `offset` into `block`: the bytes read.
DWORD FetchPiece(HANDLE handle, DWORD number, DWORD offset, DWORD size, std::vector<uint8_t>& block) {
  // `block` must have room for `size` bytes.
  AnswerBuffer piece;
  LONG answered = static_cast<LONG>(size);
  chestCall(
      handle, kChestGetFile,
      {static_cast<LONG>(number), rpcrt::OutBytes{&piece.bytes, &piece.length}, static_cast<LONG>(offset), &answered});
  // The least of what the service states, what arrived and what was asked for. With 20 stated, 12
  // arrived and 8 asked for, 8 bytes are copied.
  const DWORD received = static_cast<DWORD>(std::min({answered, piece.length, static_cast<LONG>(size)}));
  std::copy_n(piece.bytes, received, block.begin());
  return received;
}

}  // namespace

DWORD chestGetHandle(LPCWSTR networkAddress, HANDLE* handle) {
  // Local mode needs no server and no record. The marker stands in for the pointer, and
  // chestFreeHandle recognises it.
  if (chestLocalMode) {
    *handle = kChestLocalHandle;
    return ERROR_SUCCESS;
  }
  *handle = nullptr;
  // The record passes to the caller, who gives it back through chestFreeHandle. After a failure
  // the handle stays null.
  return Run("chestGetHandle", [&] { *handle = OpenContext(networkAddress).release(); });
}

DWORD chestFreeHandle(HANDLE handle) {
  if (handle == kChestLocalHandle) {
    return ERROR_SUCCESS;
  }
  return Run("chestFreeHandle", [&] {
    // Takes the record over at once, so it is deleted even when the close call fails. The handle
    // must not be used again, whatever the answer.
    std::unique_ptr<ChestHandleRecord> record(static_cast<ChestHandleRecord*>(handle));
    if (!record) {
      chestThrow(ERROR_INVALID_HANDLE);
    }
    try {
      rpcrt::ClientCall(ChestStub(), kChestCloseContext, record->binding, {&record->context});
    } catch (const rpcrt::RpcException& failure) {
      // The service could not be asked to close the context, so the client's side of it is
      // destroyed here.
      RpcSsDestroyClientContext(&record->context);
      RpcBindingFree(&record->binding);
      chestThrow(chestRpcFailureCode(failure.Status()));
    }
    RpcBindingFree(&record->binding);
  });
}

DWORD chestOpenList(HANDLE handle, ChestList** list) {
  return handle == kChestLocalHandle ? chestOpenListLoc(list) : chestOpenListRpc(handle, list);
}

DWORD chestOpenListRpc(HANDLE handle, ChestList** list) {
  *list = nullptr;
  kdw::root::CGenericFile copy;
  const DWORD result = Run("chestOpenListRpc", [&] {
    chestThrowIfFailed(copy.InitTempFile());
    FetchIndex(handle, copy);
    // Writing must be finished before the list reads the copy by its path.
    copy._Close();
    *list = chestListOfCopy(copy.GetPath()).release();
  });
  // On success the copy belongs to the list, and chestCloseList deletes it. After a failure no
  // list exists to do so.
  if (result != ERROR_SUCCESS) {
    copy.DeleteFileW();
  }
  return result;
}

DWORD chestAddFileRpc(HANDLE handle, LPCWSTR password, DWORD* number, LPCWSTR path,
                      const std::array<ChestValuePair, kChestClientValueCount>& pairs) {
  return Run("chestAddFileRpc", [&] {
    const win32::UniqueHandle file = chestOpenWithSuite(path, kChestOpenExistingForReading);
    const uint64_t size = chestFileSize(file.get());
    // Sizes travel as 32-bit numbers, the header's eight bytes included.
    if (size > kChestLargestContent) {
      chestThrow(ERROR_FILE_TOO_LARGE);
    }
    const std::vector<rpcrt::WideStringPairArgument> sent = PairsOf(pairs);
    // Built on the data pointer of `sent`, which therefore has to live until the sending is done.
    const rpcrt::PairArray pairArray{sent.data(), static_cast<DWORD>(sent.size())};
    const auto contentSize = static_cast<DWORD>(size);
    // The header counts towards the single piece: content of kPiece minus 8 bytes still goes
    // whole, and one byte more goes in pieces.
    if (contentSize + kHeaderSize <= kPiece) {
      AddWhole(handle, password, number, file.get(), contentSize, pairArray);
    } else {
      AddInPieces(handle, password, number, file.get(), contentSize, pairArray);
    }
  });
}

DWORD GetFileFromChestRpc(HANDLE handle, DWORD number, LPCWSTR target) {
  return Run("GetFileFromChestRpc", [&] {
    chestThrowIfFailed(basValidatePath(target, 0));
    ChestReplacement plain(target);
    std::vector<uint8_t> block(kPiece);
    // Fetches just enough to tell whether the entry begins with the header.
    const DWORD head = FetchPiece(handle, number, 0, kHeaderSize, block);
    const bool scrambled =
        head == kHeaderSize && std::equal(kChestDataFileHeader.begin(), kChestDataFileHeader.end(), block.begin());
    // Scrambled content starts behind the header. Otherwise the bytes just examined are content
    // themselves, so reading starts again at 0.
    for (DWORD offset = scrambled ? kHeaderSize : 0;;) {
      const DWORD read = FetchPiece(handle, number, offset, kPiece, block);
      chestRestoreBlock(block.data(), read, scrambled);
      DWORD written = 0;
      chestThrowIfFailed(dep_fsWriteFile(plain.get(), block.data(), read, &written));
      // The short last block has already been written here, even if it held 0 bytes.
      if (read < kPiece) {
        break;
      }
      offset += read;
    }
    // Reached only after the last block was written; a throw above skips it.
    plain.Commit();
  });
}

DWORD chestDelFileRpc(HANDLE handle, LPCWSTR password, const DWORD* numbers, DWORD count) {
  return Run("chestDelFileRpc", [&] {
    // The count travels twice, inside the array argument and as the number after it, because the
    // procedure's parameter list has both.
    chestCallWithPassword(handle, kChestDelFilePwd, password,
                          {rpcrt::LongArray{numbers, count}, static_cast<LONG>(count)});
  });
}

DWORD chestSetValueRpc(HANDLE handle, LPCWSTR password, DWORD number, LPCWSTR name, LPCWSTR value) {
  return Run("chestSetValueRpc", [&] {
    // The interface carries entry numbers as signed 32-bit values. A number above 0x7FFFFFFF keeps
    // its bits in the cast.
    chestCallWithPassword(handle, kChestSetValuePwd, password, {static_cast<LONG>(number), name, value});
  });
}
