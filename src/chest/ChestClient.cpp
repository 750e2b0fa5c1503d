#include "chest/ChestClient.h"

#include <atomic>

#include "chest/LocalChest.h"

namespace {

std::atomic<ChestBackend*> g_backend = nullptr;

ChestBackend& Backend() {
  ChestBackend* backend = g_backend;
  return backend != nullptr ? *backend : LocalChest::Instance();
}

}  // namespace

DWORD chestGetHandle(DWORD mode, HANDLE* handle) { return Backend().GetHandle(mode, handle); }
DWORD chestOpenList(HANDLE handle, HANDLE* list) { return Backend().OpenList(handle, list); }
DWORD chestNextFile(HANDLE list, DWORD* entryId) { return Backend().NextFile(list, entryId); }
void chestCloseList(HANDLE list) { Backend().CloseList(list); }
void chestFreeHandle(HANDLE handle) { Backend().FreeHandle(handle); }

void UseChestBackend(ChestBackend* backend) { g_backend = backend; }
