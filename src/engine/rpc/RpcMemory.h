#pragma once

// The routines every stub descriptor of the program gives the runtime for [out] buffers; buffers the
// runtime handed out are released with free (see delete_rpc_buffer).

#include <cstddef>

void* RpcAllocate(size_t size);
void RpcFree(void* block);
