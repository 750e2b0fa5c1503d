/*
 * Describes the chest's remote procedures as data: the interface's identifier and, for each
 * procedure, a name and the kinds of its parameters in order. The position in the table is the
 * procedure number, so the table must stay in step with the ChestProcedure enum, and callers must
 * pass arguments in the listed order. ChestStub joins the table with the memory routines the
 * client side uses.
 */
#include "chest/ChestInterface.h"

#include <cstdlib>

using rpcrt::Param;

namespace {

// Apart from RestoreFilePwd, each password entry is its plain counterpart with the password put in
// behind the context, which lets chestCallWithPassword drop one argument and ask again. A new
// procedure belongs at the end: put in between, it would shift the numbers that existing servers
// answer to.
rpcrt::InterfaceFormat MakeChestInterface() {
  constexpr Param kContext = Param::InContext;
  constexpr Param kPassword = Param::InWideString;
  return {
      {0xc6c94c23, 0x538f, 0x4ac5, {0xb3, 0x4a, 0x00, 0xe7, 0x6a, 0xe7, 0xc6, 0x7a}},
      1,
      0,
      {
          {"OpenContext", false, {Param::OutContext}},
          {"CloseContext", false, {Param::InOutContext}},
          {"GetList", false, {kContext, Param::InOutLong, Param::OutBytes, Param::InLong, Param::InOutLong}},
          {"AddFile", false, {kContext, Param::OutLong, Param::InBytes, Param::InLong, Param::InPairs, Param::InLong}},
          {"DelFile", false, {kContext, Param::InLongs, Param::InLong}},
          {"GetFile", false, {kContext, Param::InLong, Param::OutBytes, Param::InLong, Param::InOutLong}},
          {"NewFile", false, {kContext, Param::OutLong, Param::InLong}},
          {"AppFile", false, {kContext, Param::InLong, Param::InBytes, Param::InLong}},
          {"EndFile", false, {kContext, Param::InLong, Param::InLong, Param::InPairs, Param::InLong}},
          {"SetValue", false, {kContext, Param::InLong, Param::InWideString, Param::InWideString}},
          {"GetChestSpace", false, {kContext, Param::OutHyper}},
          {"AddFilePwd",
           false,
           {kContext, kPassword, Param::OutLong, Param::InBytes, Param::InLong, Param::InPairs, Param::InLong}},
          {"DelFilePwd", false, {kContext, kPassword, Param::InLongs, Param::InLong}},
          {"NewFilePwd", false, {kContext, kPassword, Param::OutLong, Param::InLong}},
          {"AppFilePwd", false, {kContext, kPassword, Param::InLong, Param::InBytes, Param::InLong}},
          {"EndFilePwd", false, {kContext, kPassword, Param::InLong, Param::InLong, Param::InPairs, Param::InLong}},
          {"SetValuePwd", false, {kContext, kPassword, Param::InLong, Param::InWideString, Param::InWideString}},
          {"RestoreFilePwd", false, {kContext, kPassword, Param::InLong}},
      }};
}

}  // namespace

const rpcrt::InterfaceFormat& ChestInterface() {
  // Built on the first call and then shared. ChestStub keeps a pointer to it, so it has to outlive
  // every call.
  static const rpcrt::InterfaceFormat format = MakeChestInterface();
  return format;
}

rpcrt::InterfaceFormat ChestInterfaceUpTo(size_t count) {
  // Works on a copy, so the shared table keeps its full length. A count of 11 leaves procedures 0
  // to 10, and a count of 100 leaves all 18.
  rpcrt::InterfaceFormat format = ChestInterface();
  format.procedures.resize(std::min(count, format.procedures.size()));
  return format;
}

const rpcrt::StubDescriptor& ChestStub() {
  // The client frees answers with std::free in AnswerBuffer, so this pair can only be changed
  // together with it.
  static const rpcrt::StubDescriptor stub{&ChestInterface(), std::malloc, std::free};
  return stub;
}

ChestProcedure ChestProcedureWithoutPassword(ChestProcedure procedure) {
  switch (procedure) {
    case kChestAddFilePwd:
      return kChestAddFile;
    case kChestDelFilePwd:
      return kChestDelFile;
    case kChestNewFilePwd:
      return kChestNewFile;
    case kChestAppFilePwd:
      return kChestAppFile;
    case kChestEndFilePwd:
      return kChestEndFile;
    case kChestSetValuePwd:
      return kChestSetValue;
    default:
      // Procedures without a password come back unchanged, as does kChestRestoreFilePwd, which has
      // no plain form in the table.
      return procedure;
  }
}
