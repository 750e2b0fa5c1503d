#include "suite/settings/BackgroundSync.h"

#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/Lock.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/StoreFile.h"

namespace {

using suite::settings::BackgroundSync;
using suite::settings::StoreFile;

struct Flushed {
  std::filesystem::path file;
  std::thread::id thread;
  std::string text;
};

// What the flushes saw, in their order; read once the sync is drained or gone.
class FlushRecord {
 public:
  BackgroundSync::Flush Recorder() {
    return [this](const std::filesystem::path& file) {
      std::ostringstream text;
      text << std::ifstream(file, std::ios::binary).rdbuf();
      crt::MutexLock lock(mutex_);
      flushed_.push_back({file, std::this_thread::get_id(), text.str()});
    };
  }
  std::vector<Flushed> Taken() {
    crt::MutexLock lock(mutex_);
    return flushed_;
  }

 private:
  crt::Mutex mutex_;
  std::vector<Flushed> flushed_ ZM_GUARDED_BY(mutex_);
};

class BackgroundSyncTest : public ::testing::Test {
 protected:
  machine::TemporaryPrefix folder_;
  std::filesystem::path file_ = folder_.Root() / "enginesim" / "settings.ini";
  FlushRecord record_;
};

// The writer's thread does not wait for the disk: the file is replaced and read by everyone when the write
// returns, and its flush comes after, on the sync's own thread.
TEST_F(BackgroundSyncTest, AStoreWriteIsInPlaceWhenItReturnsAndFlushedAfterOnAnotherThread) {
  BackgroundSync sync(record_.Recorder());
  StoreFile store(file_, &sync);
  ASSERT_EQ(store.Set("zemro5/UiStats", "GuiOpened", "1"), ERROR_SUCCESS);
  EXPECT_EQ(StoreFile(file_).Get("zemro5/UiStats", "GuiOpened"), "1");
  sync.Drain();
  const std::vector<Flushed> flushed = record_.Taken();
  ASSERT_EQ(flushed.size(), 1u);
  EXPECT_EQ(flushed[0].file, file_);
  EXPECT_NE(flushed[0].thread, std::this_thread::get_id());
  EXPECT_EQ(flushed[0].text, "[zemro5/UiStats]\nGuiOpened=1\n\n");
  EXPECT_FALSE(std::filesystem::exists(file_.string() + ".new"));
}

// Writes made while a flush is under way are flushed once each file, and the sync's end waits for them.
TEST_F(BackgroundSyncTest, FilesHandedOverAgainBeforeTheirTurnAreFlushedOnceAndTheEndFlushesWhatIsLeft) {
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const std::filesystem::path first = folder_.Root() / "first.ini";
  const std::filesystem::path a = folder_.Root() / "a.ini";
  const std::filesystem::path b = folder_.Root() / "b.ini";
  std::vector<std::filesystem::path> flushed;
  {
    BackgroundSync sync([&](const std::filesystem::path& file) {
      if (file == first) {
        started.set_value();
        released.wait();
      }
      flushed.push_back(file);
    });
    sync.Add(first);
    started.get_future().wait();
    for (const std::filesystem::path& file : {a, b, a, b, a}) {
      sync.Add(file);
    }
    release.set_value();
  }
  EXPECT_EQ(flushed, (std::vector<std::filesystem::path>{first, a, b}));
}

}  // namespace
