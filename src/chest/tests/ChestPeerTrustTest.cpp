// The chest service grants a context only to a caller the suite trusts by the process that wrote its requests: a
// process that makes a program of the suite lend it its trust is refused every time, however the exec and the
// service's taking of the caller fall, while the program and its tools are served.

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "ChestStoreFixture.h"
#include "chest/ChestClient.h"
#include "chest/ChestInterface.h"
#include "chest/service/ChestRpcServer.h"
#include "rpcrt/Endpoint.h"
#include "rpcrt/ServerBinding.h"
#include "rpcrt/testing/ClientBytes.h"
#include "suite/common/testing/TrustPeer.h"

namespace chest_testing {
namespace {

using suite::common::testing::TrustPeerRun;

constexpr int kAttempts = 200;

class ChestPeerTrustTest : public ChestStoreFixture {
 protected:
  void SetUp() override {
    rpcrt::SetServiceUser(getuid());
    RecordDataFolder(u"C:\\Data");
    std::filesystem::create_directories(Host(u"C:\\Data\\Temp"));
    tool_ = suite::common::testing::InstallTrustPeerCopy();
    const std::vector<uint8_t> opening =
        rpcrt::testing::BindAndRequest(ChestInterface(), kChestOpenContext, {std::monostate{}});
    std::ofstream(request_, std::ios::binary)
        .write(reinterpret_cast<const char*>(opening.data()), static_cast<std::streamsize>(opening.size()));
  }
  void TearDown() override { rpcrt::SetServiceUser(0); }

  // Whether the service granted the context that `program` asked for the way `way` says; asked while the run still
  // holds its connection, so that a granted context is not yet run down.
  bool Granted(const std::filesystem::path& program, const char* way) {
    TrustPeerRun run(
        program, {"stream", rpcrt::SocketPath(ChestInterface().id).string(), request_.string(), way, tool_.string()});
    const std::string outcome = run.Outcome();
    EXPECT_TRUE(outcome == "hung up" || outcome.starts_with("answered ")) << outcome;
    return server_.OpenContextCount() > 0;
  }

  ChestRpcServer server_{kFolder};
  std::filesystem::path tool_;
  std::filesystem::path request_ = prefix_.Root() / "open-context.bin";
};

// The tool writes its own request after it was admitted: served. A child that connects and becomes the tool while
// its parent writes on its connection, or one that writes and then becomes the tool, is not, whether the service
// took it before or after the exec.
TEST_F(ChestPeerTrustTest, APeerThatExecsAProgramOfTheSuiteIsRefusedWhileItsToolsAreServed) {
  for (const char* way : {"parent-writes", "write-then-exec"}) {
    int granted = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      granted += Granted(ZM_TRUST_PEER, way) ? 1 : 0;
    }
    EXPECT_EQ(granted, 0) << way;
  }
  EXPECT_TRUE(Granted(tool_, "call"));
}

TEST_F(ChestPeerTrustTest, TheProgramItselfIsServed) {
  HANDLE handle = nullptr;
  ASSERT_EQ(chestGetHandle(nullptr, &handle), ERROR_SUCCESS);
  EXPECT_EQ(server_.OpenContextCount(), 1u);
  EXPECT_EQ(chestFreeHandle(handle), ERROR_SUCCESS);
}

}  // namespace
}  // namespace chest_testing
