#pragma once

// Named pipes "\\.\pipe\<name>" between the processes of one machine prefix, in message mode. Each name is
// a Unix sequenced-packet socket in a folder of the prefix that only our user may enter, so one message
// written is one message read. All instances of a name live in the process that created the first; a
// client gets any instance that calls ConnectNamedPipe. Overlapped operation is not offered: ConnectNamedPipe
// blocks until a client arrives, so servers run it on a thread of their own.
// A process may replace its program while connected, which a process at home cannot: so the client's process
// and program are taken when an instance takes it (machine::PeerProcess), and a client sends only once the
// instance has admitted it (CallNamedPipeW waits for that); one that sends earlier is dropped unread, and so is
// one whose connection carries a message another process wrote.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "fs/Files.h"
#include "win32/Event.h"

namespace machine {
class PeerProcess;
}

inline constexpr DWORD PIPE_ACCESS_INBOUND = 0x00000001;
inline constexpr DWORD PIPE_ACCESS_OUTBOUND = 0x00000002;
inline constexpr DWORD PIPE_ACCESS_DUPLEX = 0x00000003;
inline constexpr DWORD FILE_FLAG_FIRST_PIPE_INSTANCE = 0x00080000;
inline constexpr DWORD PIPE_WAIT = 0x00000000;
inline constexpr DWORD PIPE_READMODE_MESSAGE = 0x00000002;
inline constexpr DWORD PIPE_TYPE_MESSAGE = 0x00000004;
inline constexpr DWORD PIPE_UNLIMITED_INSTANCES = 255;
inline constexpr DWORD NMPWAIT_USE_DEFAULT_WAIT = 0x00000000;
inline constexpr DWORD NMPWAIT_WAIT_FOREVER = 0xFFFFFFFF;

inline constexpr DWORD ERROR_SEM_TIMEOUT = 121;
inline constexpr DWORD ERROR_PIPE_BUSY = 231;
inline constexpr DWORD ERROR_NO_DATA = 232;
inline constexpr DWORD ERROR_PIPE_NOT_CONNECTED = 233;
inline constexpr DWORD ERROR_PIPE_CONNECTED = 535;
inline constexpr DWORD ERROR_PIPE_LISTENING = 536;

// Byte-type pipes are refused with ERROR_INVALID_PARAMETER; so is a name outside "\\.\pipe\". A name that
// another process serves, or that this process serves when FILE_FLAG_FIRST_PIPE_INSTANCE is given, answers
// ERROR_ACCESS_DENIED; one instance more than the first creation allowed answers ERROR_PIPE_BUSY.
HANDLE CreateNamedPipeW(LPCWSTR name, DWORD openMode, DWORD pipeMode, DWORD maxInstances, DWORD outBufferSize,
                        DWORD inBufferSize, DWORD defaultTimeOut, LPSECURITY_ATTRIBUTES security);
// Waits for a client; ERROR_PIPE_CONNECTED when one is still connected to this instance.
BOOL ConnectNamedPipe(HANDLE pipe, LPOVERLAPPED overlapped);
// Ends the instance's wait for a client and a ReadFile waiting for a message, and every later one, with
// ERROR_OPERATION_ABORTED: how a server stops.
BOOL CancelIo(HANDLE pipe);
// Drops the client and whatever it sent that was not read, at once; a reply written before stays readable by
// the client. Called from another thread, it ends a ReadFile waiting for that client's message.
BOOL DisconnectNamedPipe(HANDLE pipe);
// The process id of the connected client, from the socket's peer credentials.
BOOL GetNamedPipeClientProcessId(HANDLE pipe, ULONG* clientProcessId);
// The connected client's process as the instance took it. Not an API at home, where a process keeps its program:
// trust is judged by this (secIsNamedPipeClientTrusted).
BOOL GetNamedPipeClientPeer(HANDLE pipe, std::shared_ptr<const machine::PeerProcess>& peer);
// One message out, one reply in, over a connection of its own. The time-out bounds the whole exchange
// (NMPWAIT_USE_DEFAULT_WAIT: one second), since a server instance taking the connection is not seen here.
BOOL CallNamedPipeW(LPCWSTR name, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer, DWORD outBufferSize,
                    LPDWORD bytesRead, DWORD timeOut);
