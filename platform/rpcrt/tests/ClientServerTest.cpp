/*
 * Runs real calls from ClientCall to a TestServer over a local socket and checks values, statuses
 * and context handles at both ends. Each fixture test has its own temporary prefix and one
 * binding, and starts a server in its own body when it needs one. The binding connects when a call
 * is made, not when it is created, so a test can spoil folders or restart the server before the
 * next call. Failed calls are read through StatusOf, while a successful ClientCall gives the
 * procedure's own result. The trust and path tests check which folders and users a client accepts
 * before it talks to a server.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestInterface.h"
#include "machine/Prefix.h"
#include "machine/SocketFolder.h"
#include "machine/TemporaryPrefix.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/Rpc.h"
#include "rpcrt/WireFormat.h"
#include "rpcrt/testing/TestSupport.h"

namespace rpcrt::testing {
namespace {

// Owns the prefix and the binding shared by the tests below. The destructor skips a binding that a
// test has already freed, because RpcBindingFree leaves the variable null.
class ClientServerTest : public ::testing::Test {
 protected:
  ClientServerTest() { EXPECT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding_), RPC_S_OK); }
  ~ClientServerTest() override {
    if (binding_) {
      RpcBindingFree(&binding_);
    }
  }

  // Sends text to kEcho and returns the bytes that come back. A null buffer becomes "<null>",
  // which keeps it distinct from an empty one. The string is built from the returned length, so
  // zero bytes inside the buffer survive, and the buffer is freed here once it has been copied.
  std::string Echo(const char* text, LONG* lengthOut = nullptr) {
    unsigned char* buffer = nullptr;
    LONG length = -1;
    EXPECT_EQ(ClientCall(TestStub(), kEcho, binding_, {text, OutBytes{&buffer, &length}}), 0);
    std::string result = buffer ? std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(length)) : "<null>";
    std::free(buffer);
    if (lengthOut) {
      *lengthOut = length;
    }
    return result;
  }

  // For calls expected to fail: the echoed text is dropped and only the status is kept.
  RPC_STATUS EchoStatus(const char* text) {
    return StatusOf([&] { Echo(text); });
  }

  // Declared before the binding, so the prefix is in place when the constructor body runs and is
  // still there when the destructor frees the binding.
  machine::TemporaryPrefix prefix_;
  RPC_BINDING_HANDLE binding_ = nullptr;
};

TEST_F(ClientServerTest, NoListenerIsServerUnavailable) {
  EXPECT_EQ(EchoStatus("hello"), RPC_S_SERVER_UNAVAILABLE);
  // The first call met no socket folder at all. Now the folder exists but holds no socket, and the
  // status must be the same.
  std::filesystem::create_directories(SocketDirectory());
  EXPECT_EQ(EchoStatus("hello"), RPC_S_SERVER_UNAVAILABLE);
}

TEST_F(ClientServerTest, ValuesTravelBothWays) {
  TestServer server;
  EXPECT_EQ(Echo("hello"), "hello");
  LONG square = 0;
  // The negative input shows that the sign survives in both directions: -3 comes back as the
  // result, and 9 through the pointer.
  EXPECT_EQ(ClientCall(TestStub(), kSquare, binding_, {LONG{-3}, &square}), -3);
  EXPECT_EQ(square, 9);
}

TEST_F(ClientServerTest, BuffersAreTakenByLengthAndNullStaysNull) {
  TestServer server;
  LONG length = -1;
  // The expected string needs its explicit length of 4, since building it from a plain literal
  // would stop at the first zero and compare with "x".
  EXPECT_EQ(Echo("zeros", &length), std::string("x\0y\0", 4));
  EXPECT_EQ(length, 4);
  EXPECT_EQ(Echo("null", &length), "<null>");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Echo(""), "");
}

TEST_F(ClientServerTest, NullArgumentsAreRefusedBeforeSending) {
  TestServer server;
  unsigned char* buffer = nullptr;
  LONG length = 0;
  // Typed as const char* so that it is passed as a string argument. The same variable serves below
  // as an argument of the wrong type for kSquare, which expects a LONG.
  const char* nullText = nullptr;
  EXPECT_EQ(StatusOf([&] {
              ClientCall(TestStub(), kEcho, binding_, {nullText, OutBytes{&buffer, &length}});
            }),
            RPC_X_NULL_REF_POINTER);
  RPC_CLIENT_CONTEXT none = nullptr;
  // A null context handle has its own status, separate from the one for a null string.
  EXPECT_EQ(StatusOf([&] { ClientCall(TestStub(), kUse, binding_, {none, &length}); }), RPC_X_SS_IN_NULL_CONTEXT);
  EXPECT_EQ(StatusOf([&] { ClientCall(TestStub(), kSquare, binding_, {nullText, &length}); }), RPC_S_INVALID_ARG);
}

TEST_F(ClientServerTest, BodiesBeyondTheBoundAreRefusedOnEitherSide) {
  TestServer server;
  // The text alone fills the bound. A string travels with a four-byte count in front, so the
  // request body comes to at least kMaxBodyLength + 4 and is refused.
  const std::string huge(kMaxBodyLength, 'h');
  EXPECT_EQ(EchoStatus(huge.c_str()), RPC_X_BAD_STUB_DATA);
  // This request is only a few bytes long, so here it is the answer that goes over the bound. The
  // echo after it shows that the binding is still usable.
  EXPECT_EQ(EchoStatus("huge"), RPC_X_BAD_STUB_DATA);
  EXPECT_EQ(Echo("after"), "after");
}

TEST_F(ClientServerTest, ServerFaultsBecomeTheCallStatus) {
  TestServer server;
  EXPECT_EQ(EchoStatus("fault"), RPC_X_BAD_STUB_DATA);
  EXPECT_EQ(Echo("after"), "after");
}

TEST_F(ClientServerTest, ProcedureBeyondTheServersTableIsRefused) {
  TestServer server;
  // Keeps the server's version 1, so the interface is found and the refusal falls on the procedure
  // number. The stub stores a pointer to this format, which therefore has to outlive the calls.
  const InterfaceFormat longer = MakeTestInterface(1, true);
  const StubDescriptor stub{&longer, std::malloc, std::free};
  EXPECT_EQ(StatusOf([&] { ClientCall(stub, 6, binding_, {}); }), RPC_S_PROCNUM_OUT_OF_RANGE);
  // The same number is refused with the same status when the ordinary stub is used.
  EXPECT_EQ(StatusOf([&] { ClientCall(TestStub(), 6, binding_, {}); }), RPC_S_PROCNUM_OUT_OF_RANGE);
  EXPECT_EQ(StatusOf([&] { ClientCall(TestStub(), kWait, binding_, {}); }), RPC_S_PROCNUM_OUT_OF_RANGE);
}

TEST_F(ClientServerTest, OtherInterfaceVersionIsUnknown) {
  TestServer server;
  // The procedure and its arguments are valid, so the version is the only difference from a call
  // that would succeed.
  const InterfaceFormat newer = MakeTestInterface(2);
  const StubDescriptor stub{&newer, std::malloc, std::free};
  LONG square = 0;
  EXPECT_EQ(StatusOf([&] { ClientCall(stub, kSquare, binding_, {LONG{2}, &square}); }), RPC_S_UNKNOWN_IF);
}

TEST_F(ClientServerTest, ConnectionDroppedMidReplyIsCallFailedAndTheBindingRecovers) {
  TestServer server;
  EXPECT_EQ(EchoStatus("drop"), RPC_S_CALL_FAILED);
  // The same binding is used again, so it has to give up the dropped connection and open another.
  EXPECT_EQ(Echo("again"), "again");
}

TEST_F(ClientServerTest, FolderWritableByOthersIsNotTrusted) {
  TestServer server;
  // Changed after the server has begun listening, so the refusal comes from the client's check
  // when it connects. This is the binding's first call, and no earlier connection exists that
  // could bypass the check.
  std::filesystem::permissions(SocketDirectory(), std::filesystem::perms::all);
  EXPECT_EQ(EchoStatus("hello"), RPC_S_ACCESS_DENIED);
}

TEST_F(ClientServerTest, FolderThatIsALinkIsNotTrusted) {
  TestServer server;
  // The link leads to the same folder with the same live socket, so the connection would work if
  // links were followed. The link itself is what gets refused.
  std::filesystem::rename(SocketDirectory(), prefix_.Root() / "real");
  std::filesystem::create_directory_symlink(prefix_.Root() / "real", SocketDirectory());
  EXPECT_EQ(EchoStatus("hello"), RPC_S_ACCESS_DENIED);
}

// The user's socket base of the test's own inside its prefix, so that spoiling it leaves the user's real one
// alone.
class OwnSocketBase {
 public:
  // Copies the old value before setenv, because the pointer from getenv may not survive the
  // change. The variable belongs to the whole process, so this object must exist before the server
  // and the client work out their paths.
  explicit OwnSocketBase(const std::filesystem::path& runtime) {
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    if (before != nullptr) {
      before_ = before;
    }
    std::filesystem::create_directories(runtime);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  ~OwnSocketBase() {
    // An empty optional means the variable was not set before. It is then removed again, not left
    // as an empty string.
    if (before_) {
      setenv("XDG_RUNTIME_DIR", before_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  // A copy would restore the environment a second time, possibly while the first is still in use.
  OwnSocketBase(const OwnSocketBase&) = delete;
  OwnSocketBase& operator=(const OwnSocketBase&) = delete;

 private:
  std::optional<std::string> before_;
};

// A Unix socket's address holds 107 bytes; a prefix deep in a checkout still serves, and a socket base too
// long for any socket says so.
TEST_F(ClientServerTest, APrefixAtALongPathServes) {
  // One name of 150 characters is already more than the 107 bytes an address holds. The echo can
  // work only if the socket's path does not contain the prefix path.
  machine::SetPrefixRoot(prefix_.Root() / std::string(150, 'p'));
  machine::EnsurePrefixFolders();
  {
    TestServer server;
    EXPECT_EQ(Echo("hello"), "hello");
  }
  // Takes no path, so it is called while the long root is still the current one, and after the
  // inner scope has stopped the server. The root then goes back to the one that prefix_ manages.
  machine::RemoveSocketFolder();
  machine::SetPrefixRoot(prefix_.Root());
}

TEST_F(ClientServerTest, ASocketBaseTooLongForASocketSaysWhy) {
  // The folder name has 120 characters, over the limit of 107 before anything is appended. The
  // server's constructor must throw, and the line after it runs only if it did not.
  const OwnSocketBase base(prefix_.Root() / std::string(120, 'r'));
  try {
    TestServer server;
    ADD_FAILURE() << "listened at a path no socket address holds";
  } catch (const std::system_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("longer than the 107 bytes a Unix socket's address holds"),
              std::string::npos)
        << failure.what();
  }
}

// One way to spoil the chain of folders. The name becomes part of the test's name, so it must be
// unique and made of letters, digits and underscores.
struct FolderCase {
  const char* name;
  // Spoils one folder of the chain from the user's socket base down to the socket folder.
  std::function<void()> spoil;
};

class FolderChainTest : public ClientServerTest, public ::testing::WithParamInterface<FolderCase> {
 protected:
  // Built after the base class members, so prefix_ can already give its root, and destroyed before
  // them, so the variable is restored before the prefix goes.
  OwnSocketBase base_{prefix_.Root() / "runtime"};
};

TEST_P(FolderChainTest, EveryFolderFromTheSocketBaseDownIsChecked) {
  TestServer server;
  // Runs after the server has created its folders, since the cases rename or change folders that
  // must exist. The paths are looked up at this point too, not when the table is built.
  GetParam().spoil();
  EXPECT_EQ(EchoStatus("hello"), RPC_S_ACCESS_DENIED);
}

// Moves the folder aside under a ".real" suffix and puts a link at its old path. The move has to
// come first, as a link cannot be created over an existing name. The contents stay reachable
// through the link.
void MakeLinkOf(const std::filesystem::path& folder) {
  std::filesystem::rename(folder, folder.string() + ".real");
  std::filesystem::create_directory_symlink(folder.string() + ".real", folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderChainTest,
    ::testing::Values(FolderCase{"base_writable_by_others",
                                 [] {
                                   std::filesystem::permissions(machine::SocketBase(), std::filesystem::perms::all);
                                 }},
                      FolderCase{"base_is_a_link", [] { MakeLinkOf(machine::SocketBase()); }},
                      FolderCase{"prefix_folder_writable_by_group",
                                 [] {
                                   // The add option keeps the existing bits. Without it the mode
                                   // would become group write alone and shut out the owner, which
                                   // would be a different failure.
                                   std::filesystem::permissions(machine::SocketFolder(),
                                                                std::filesystem::perms::group_write,
                                                                std::filesystem::perm_options::add);
                                 }},
                      FolderCase{"prefix_folder_is_a_link", [] { MakeLinkOf(machine::SocketFolder()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrustedUserTest, OnlyTheServiceUserAndOurOwnAreTrusted) {
  SetServiceUser(0);
  EXPECT_TRUE(IsTrustedUser(0));
  EXPECT_TRUE(IsTrustedUser(getuid()));
  // For user 1000 this asks about 1001 and expects false. Only the highest user number wraps round
  // to 0, which is the service user at this point.
  EXPECT_EQ(IsTrustedUser(getuid() + 1), getuid() + 1 == 0);
  SetServiceUser(4242);
  EXPECT_TRUE(IsTrustedUser(4242));
  // Root is no longer the service user here, so it is trusted only when the test itself runs as
  // root.
  EXPECT_EQ(IsTrustedUser(0), getuid() == 0);
  // The setting is shared by the whole process, so it is put back for the tests that follow.
  SetServiceUser(0);
}

TEST_F(ClientServerTest, ContextHandlesOpenServeAndClose) {
  TestServer server;
  RPC_CLIENT_CONTEXT context = nullptr;
  EXPECT_EQ(ClientCall(TestStub(), kOpen, binding_, {&context}), 0);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(server.OpenContexts(), 1u);
  LONG found = 0;
  EXPECT_EQ(ClientCall(TestStub(), kUse, binding_, {context, &found}), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ClientCall(TestStub(), kClose, binding_, {&context}), 0);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(server.OpenContexts(), 0u);
  // An orderly close does not count as a rundown; those are for contexts whose client went away.
  EXPECT_EQ(server.Rundowns(), 0);
}

TEST_F(ClientServerTest, OpeningIntoAVariableInUseLeavesTheEarlierHandleAlone) {
  TestServer server;
  RPC_CLIENT_CONTEXT context = nullptr;
  ASSERT_EQ(ClientCall(TestStub(), kOpen, binding_, {&context}), 0);
  // The second open overwrites the variable without closing what it held, so this copy is the only
  // way left to use and close the first context.
  RPC_CLIENT_CONTEXT first = context;
  ASSERT_EQ(ClientCall(TestStub(), kOpen, binding_, {&context}), 0);
  EXPECT_NE(context, first);
  LONG found = 0;
  EXPECT_EQ(ClientCall(TestStub(), kUse, binding_, {first, &found}), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(ClientCall(TestStub(), kClose, binding_, {&first}), 0);
  EXPECT_EQ(ClientCall(TestStub(), kClose, binding_, {&context}), 0);
  EXPECT_EQ(server.OpenContexts(), 0u);
}

TEST_F(ClientServerTest, ContextOfAnotherBindingIsAMismatch) {
  TestServer server;
  RPC_CLIENT_CONTEXT context = nullptr;
  ASSERT_EQ(ClientCall(TestStub(), kOpen, binding_, {&context}), 0);
  RPC_BINDING_HANDLE other = nullptr;
  // Made from the same string and so reaching the same server. The mismatch comes from the binding
  // a context was opened on, not from where it leads.
  ASSERT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &other), RPC_S_OK);
  LONG found = 0;
  EXPECT_EQ(StatusOf([&] { ClientCall(TestStub(), kUse, other, {context, &found}); }), RPC_X_SS_CONTEXT_MISMATCH);
  RpcBindingFree(&other);
  EXPECT_EQ(ClientCall(TestStub(), kClose, binding_, {&context}), 0);
}

TEST_F(ClientServerTest, ContextsRunDownWhenTheirBindingGoes) {
  TestServer server;
  RPC_CLIENT_CONTEXT first = nullptr;
  RPC_CLIENT_CONTEXT second = nullptr;
  ASSERT_EQ(ClientCall(TestStub(), kOpen, binding_, {&first}), 0);
  ASSERT_EQ(ClientCall(TestStub(), kOpen, binding_, {&second}), 0);
  // Leaves both contexts open on purpose. Their server side has to be cleaned up by the loss of
  // the binding, and the wait below lets that happen before the count is read.
  RpcBindingFree(&binding_);
  server.WaitForRundowns(2);
  EXPECT_EQ(server.OpenContexts(), 0u);
  // The records stay the caller's to release.
  RPC_CLIENT_CONTEXT stale[] = {first, second};
  // Each old handle is tried on a new binding and refused, which leaves its client record in
  // place. RpcSsDestroyClientContext then releases that record without calling the server. The
  // loop works by reference so that it acts on the array's own handles.
  for (RPC_CLIENT_CONTEXT& context : stale) {
    ASSERT_EQ(RpcBindingFromStringBindingW(u"ncalrpc:", &binding_), RPC_S_OK);
    EXPECT_EQ(StatusOf([&] { ClientCall(TestStub(), kClose, binding_, {&context}); }), RPC_X_SS_CONTEXT_MISMATCH);
    RpcBindingFree(&binding_);
    RpcSsDestroyClientContext(&context);
  }
}

TEST_F(ClientServerTest, OneBindingServesCallsFromManyThreads) {
  TestServer server;
  std::vector<std::thread> threads;
  // One slot for each thread, with the size fixed before any of them starts, so the threads can
  // count failures without a lock.
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    // The thread number is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (LONG value = 0; value < 50; ++value) {
        LONG square = 0;
        // A reply delivered to the wrong thread would usually carry another number. Thread 7 at
        // value 49 sends 56 and accepts only 56 and 3136.
        if (ClientCall(TestStub(), kSquare, binding_, {value + t, &square}) != value + t ||
            square != (value + t) * (value + t)) {
          ++failures[static_cast<size_t>(t)];
        }
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures, std::vector<int>(8, 0));
}

TEST_F(ClientServerTest, IdleConnectionToARestartedServerIsReplacedUnnoticed) {
  {
    TestServer server;
    EXPECT_EQ(Echo("one"), "one");
  }
  // The binding still holds its connection to the first server. The next call has to notice that
  // it is dead and connect again without reporting a status.
  TestServer restarted;
  EXPECT_EQ(Echo("two"), "two");
}

TEST_F(ClientServerTest, ServerGoneBetweenCallsGivesAStatusAndANewServerIsFound) {
  {
    TestServer server;
    EXPECT_EQ(Echo("one"), "one");
  }
  // With no server to reconnect to, the dead connection turns into a status. The binding must
  // survive that and find the next server.
  EXPECT_EQ(EchoStatus("two"), RPC_S_SERVER_UNAVAILABLE);
  TestServer again;
  EXPECT_EQ(Echo("three"), "three");
}

}  // namespace
}  // namespace rpcrt::testing
