/*
 * Both use the C heap, which lets delete_rpc_buffer release the runtime's buffers.
 */
#include "engine/rpc/RpcMemory.h"

#include <cstdlib>

void* RpcAllocate(size_t size) { return std::malloc(size); }

void RpcFree(void* block) { std::free(block); }
