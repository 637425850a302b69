/*
 * Decodes NN variable records and writes them as symbols. ReadVariableRecord reads the record into
 * a VariableRecord, then, if output is wanted and the record is complete, traces it and lets its
 * attribute decide which kind of symbol is written. Variables and functions take the same way out:
 * BeginSymbolBatch empties the batch in IeeeRun and resolves the type, the fields of record 0 are
 * filled in, and WriteSymbolBatch writes the batch at once. Fields set before BeginSymbolBatch
 * would be lost.
 */
#include "ieee695/variable_records.h"

#include "ieee695/record_codes.h"
#include "ieee695/register_names.h"
#include "ieee695/type_resolution.h"

namespace quenmar::ieee695 {
namespace {

// One decoded variable record.
struct VariableRecord {
  std::uint32_t nn_index = 0;
  IeeeName name;
  bool complete = false;  // read to its end as the format expects
  std::uint32_t type_index = 0;
  std::uint8_t attribute = 0;
  std::uint32_t value = 0;  // stack offset, register number or address
  std::uint8_t label_flag = 0;
  IeeeName tool_version;    // tool records with attribute 4
};

// The compiler's records with an empty name describe the tool, not a variable.
void ReadToolRecord(Cursor& cursor, VariableRecord& v) {
  // The codes and numbers are read just for position. The attribute byte selects one of two
  // layouts, and the longer one ends with the version text.
  ReadRecordCode(cursor);
  ReadNumber(cursor);
  cursor.Skip(3);
  v.attribute = cursor.Byte();
  if (v.attribute == kAttrExternFunction) {
    ReadRecordCode(cursor);
    ReadNumber(cursor);
    ReadNumber(cursor);
    for (int i = 0; i < 2; ++i) {
      ReadRecordCode(cursor);
      ReadNumber(cursor);
      cursor.Skip(1);
    }
    ReadRecordCode(cursor);
    ReadNumber(cursor);
    cursor.Skip(2);
    ReadName(cursor, v.tool_version);
  } else {
    ReadRecordCode(cursor);
    ReadNumber(cursor);
    cursor.Skip(1);
    ReadRecordCode(cursor);
    ReadNumber(cursor);
    ReadNumber(cursor);
  }
  v.complete = true;
}

// ASN with the address; false when another code stands there.
bool ReadAddress(Cursor& cursor, VariableRecord& v) {
  // The code is consumed even when it is not ASN; the caller then leaves the record incomplete and
  // it gives no symbol.
  if (ReadRecordCode(cursor) != kCodeASN) return false;
  ReadNumber(cursor);
  v.value = ReadNumber(cursor);
  return true;
}

void ReadAttributeValues(Cursor& cursor, VariableRecord& v) {
  switch (v.attribute) {
    case kAttrAuto:
    case kAttrRegister:
      v.value = ReadNumber(cursor);
      v.complete = true;
      break;
    case kAttrStatic:
    case kAttrGlobal:
      v.complete = ReadAddress(cursor, v);
      break;
    case kAttrExternFunction:
    case kAttrExternVariable:
      v.complete = true;
      break;
    case kAttrLabel:
      ReadNumber(cursor);
      v.label_flag = cursor.Byte();
      v.complete = ReadAddress(cursor, v);
      break;
    // An unknown attribute leaves complete false: nothing more is read and the record gives no
    // output.
    default:
      break;
  }
}

VariableRecord DecodeVariableRecord(Cursor& cursor) {
  VariableRecord v;
  v.nn_index = ReadNumber(cursor);
  ReadName(cursor, v.name);
  if (v.name.empty()) {
    ReadToolRecord(cursor, v);
  } else if (ReadRecordCode(cursor) == kCodeATN) {
    ReadNumber(cursor);  // the NN index again
    v.type_index = ReadNumber(cursor);
    v.attribute = cursor.Byte();
    ReadAttributeValues(cursor, v);
  }
  // Overrides what the branches above set, since fields read at the end of the data hold no real
  // values.
  if (cursor.ended()) v.complete = false;
  return v;
}

// The fields of record 0 that the variable's kind gives it.
void WriteVariableSymbol(IeeeRun& ieee, const VariableRecord& v, std::uint32_t ident,
                         std::uint32_t scope_start, std::uint32_t scope_end) {
  BeginSymbolBatch(ieee, &v.name, v.type_index);
  IeeeSymbol& r = ieee.batch[0];
  r.ident = ident;
  switch (ident) {
    case kIdentLocalFrame:
    case kIdentLocalRegister:
      // Register number 5 becomes 0x1005, which IeeeRegisterName shows as R0. An auto gets the
      // frame base code 0x100B and its stack value as a signed offset, so 0xFFFFFFFE becomes -2
      // and is shown as @(.-2+FB).
      r.regcode = ident == kIdentLocalFrame ? kFrameBaseCode : kRegisterCodeBase + v.value;
      r.regop1 = ident == kIdentLocalFrame ? static_cast<std::int32_t>(v.value) : 0;
      r.floc = {scope_start, scope_end, r.regcode, 0};
      [[fallthrough]];
    case kIdentLocalStatic:
      r.fstart = scope_start;
      r.fend = scope_end;
      break;
    default:
      break;
  }
  // For autos and registers the value is an offset or a register number, already used above; as a
  // location it would pass for an address.
  if (ident != kIdentLocalFrame && ident != kIdentLocalRegister) r.location = v.value;
  WriteSymbolBatch(ieee.run, ieee.symbol_file, ieee.batch, false);
}

void TraceAndWrite(IeeeRun& ieee, const VariableRecord& v, std::uint32_t scope_start,
                   std::uint32_t scope_end) {
  RunContext& run = ieee.run;
  OutputFile* file = &ieee.symbol_file;
  const char* name = v.name.c_str();
  // With an empty range, such as 0 to 0, autos, registers and statics are traced but not written.
  // Globals and labels do not depend on it.
  const bool in_scope = scope_start < scope_end;
  switch (v.attribute) {
    case kAttrAuto:
      run.TraceFormat(file, "/NN[0x%X] auto[%s] TY[0x%X] stack[0x%X]\n", v.nn_index, name,
                      v.type_index, v.value);
      // An auto at stack value 0 is traced but gets no symbol.
      if (v.value != 0 && in_scope) {
        WriteVariableSymbol(ieee, v, kIdentLocalFrame, scope_start, scope_end);
      }
      break;
    case kAttrRegister:
      run.TraceFormat(file, "/NN[0x%X] reg[%s] TY[0x%X] reg[0x%X]\n", v.nn_index, name,
                      v.type_index, v.value);
      if (in_scope) WriteVariableSymbol(ieee, v, kIdentLocalRegister, scope_start, scope_end);
      break;
    case kAttrStatic:
      run.TraceFormat(file, "/NN[0x%X] static[%s] TY[0x%X] loc[0x%X]\n", v.nn_index, name,
                      v.type_index, v.value);
      if (in_scope) WriteVariableSymbol(ieee, v, kIdentLocalStatic, scope_start, scope_end);
      break;
    case kAttrExternFunction:
      run.TraceFormat(file, "/NN[0x%X] Fextrn[%s] TY[0x%X]\n", v.nn_index, name, v.type_index);
      break;
    case kAttrExternVariable:
      run.TraceFormat(file, "/NN[0x%X] Vextrn[%s] TY[0x%X]\n", v.nn_index, name, v.type_index);
      break;
    case kAttrGlobal:
      run.TraceFormat(file, "/NN[0x%X] global[%s] TY[0x%X] loc[0x%X]\n", v.nn_index, name,
                      v.type_index, v.value);
      WriteVariableSymbol(ieee, v, kIdentVariable, 0, 0);
      break;
    case kAttrLabel:
      // The Lflg field shows the type index: a label is one when it is 15 (void)
      // and its flag byte is 1.
      run.TraceFormat(file, "/NN[0x%X] label[%s] Lflg[0x%X] loc[0x%X]\n", v.nn_index, name,
                      v.type_index, v.value);
      if (v.type_index == 15 && v.label_flag == 1) {
        WriteVariableSymbol(ieee, v, kIdentLabel, 0, 0);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void ReadVariableRecord(IeeeRun& ieee, Cursor& cursor, bool output, std::uint32_t scope_start,
                        std::uint32_t scope_end) {
  // Decoding comes before the output test, because the cursor must move past the record in either
  // case.
  const VariableRecord v = DecodeVariableRecord(cursor);
  if (!output || !v.complete) return;
  if (v.name.empty()) {
    if (v.attribute == kAttrExternFunction) {
      ieee.run.TraceFormat(&ieee.symbol_file, "/NN[0x%X] ToolVersion[%s]\n", v.nn_index,
                           v.tool_version.c_str());
    }
    return;
  }
  TraceAndWrite(ieee, v, scope_start, scope_end);
}

void WriteFunctionSymbol(IeeeRun& ieee, std::uint32_t block_code, const IeeeName& name,
                         std::uint32_t type_index, std::uint32_t start, std::uint32_t end) {
  // BB6 stands for inner blocks as well as local functions; one without a name gets no symbol.
  if (block_code == kCodeBB6 && name.empty()) return;
  BeginSymbolBatch(ieee, nullptr, type_index);
  IeeeSymbol& r = ieee.batch[0];
  // Set after the type is resolved: a structure met on the way puts its own name into the unnamed
  // record, and this replaces it.
  r.name = name.view();
  r.location = start;
  if (block_code == kCodeBB6) {
    // The range goes into the record of a BB6 function only; for other codes end is unused, and
    // fstart and fend stay 0.
    r.ident = kIdentStaticProgram;
    r.fstart = start;
    r.fend = end;
  } else {
    r.ident = kIdentProgram;
  }
  WriteSymbolBatch(ieee.run, ieee.symbol_file, ieee.batch, false);
}

}  // namespace quenmar::ieee695
