// The whole -d trace of a small unit: abbreviations, the first pass, the
// cycle check and the conversion pass with a followed structure type.
// Made by running the walk; every line checked against the trace formats.
#include <gtest/gtest.h>

#include "dwarf/format/attribute_reader.h"
#include "dwarf/format/dwarf_codes.h"
#include "dwarf/location/location_codes.h"
#include "support/temp_dir.h"
#include "support/walk_harness.h"

namespace quenmar::dwarf {
namespace {

using namespace quenmar::testing;

// Offsets can be checked by hand. The unit starts at file offset 0x40 and its length 0x29 counts
// from after the 4-byte length field, so it ends at 0x40 + 4 + 0x29 = 0x6D, where the
// abbreviations begin. The header takes 11 bytes, which puts the first entry at 0x4B and leaves
// 0x22 bytes of entries. Blanks at line ends are part of the expected text, and the literal starts
// right after the parenthesis so that no empty first line is added.
constexpr char kExpectedTrace[] = R"TRACE(/[0x0040]<<<<<<<<<<<<<<<<<<<< .debug_info Section [  0] >>>>>>>>>>>>>>>>>>>>
/length             0x00000029 
/version            0x0002 
/offset             0x00000000 
/size               0x04 
/----- .debug_addrev Section [  1] [0x006D]-
/Entry              0x0111 
/Tag                0x1101 
/Childe             0x01 
/DW_AT_name(0x03)                  DW_FORM_string(0x08)    
/----- .debug_addrev Section [  2] [0x0074]-
/Entry              0x0224 
/Tag                0x2400 
/Childe             0x00 
/DW_AT_name(0x03)                  DW_FORM_string(0x08)    
/DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)     
/DW_AT_encoding(0x3E)              DW_FORM_data1(0x0B)     
/----- .debug_addrev Section [  3] [0x007F]-
/Entry              0x0313 
/Tag                0x1301 
/Childe             0x01 
/DW_AT_name(0x03)                  DW_FORM_string(0x08)    
/DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)     
/----- .debug_addrev Section [  4] [0x0088]-
/Entry              0x040D 
/Tag                0x0D00 
/Childe             0x00 
/DW_AT_name(0x03)                  DW_FORM_string(0x08)    
/DW_AT_type(0x49)                  DW_FORM_ref_addr(0x10)  
/DW_AT_data_member_location(0x38)  DW_FORM_block1(0x0A)    
/----- .debug_addrev Section [  5] [0x0093]-
/Entry              0x0534 
/Tag                0x3400 
/Childe             0x00 
/DW_AT_name(0x03)                  DW_FORM_string(0x08)    
/DW_AT_type(0x49)                  DW_FORM_ref_addr(0x10)  
/>>start[0x0000004B] end[0x0000006D] wide[0x00000022] info.address
/==[0x000B] Tag[DW_TAG_compiler_unit(0x11)          ] .debug_addrev Section[  1] *
/::[0000] DW_AT_name(0x03)                  DW_FORM_string(0x08)     t.c
/==null Tag[DW_TAG_compiler_unit(0x11)          ]
/==[0x0010] Tag[DW_TAG_base_type(0x24)              ] .debug_addrev Section[  2] *
/::[0001] DW_AT_name(0x03)                  DW_FORM_string(0x08)     int
/::[0001] DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)      0x04 
/::[0001] DW_AT_encoding(0x3E)              DW_FORM_data1(0x0B)      0x05 
/==null Tag[DW_TAG_base_type(0x24)              ]
/==[0x0017] Tag[DW_TAG_structure_type(0x13)         ] .debug_addrev Section[  3] *
/::[0002] DW_AT_name(0x03)                  DW_FORM_string(0x08)     S
/::[0002] DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)      0x04 
/==null Tag[DW_TAG_structure_type(0x13)         ]
/==[0x001B] Tag[DW_TAG_member(0x0D)                 ] .debug_addrev Section[  4] *
/::[0003] DW_AT_name(0x03)                  DW_FORM_string(0x08)     a
/::[0003] DW_AT_type(0x49)                  DW_FORM_ref_addr(0x10)   0x00 0x00 0x00 0x10 
/::[0003] DW_AT_data_member_location(0x38)  DW_FORM_block1(0x0A)     0x23 0x00 
/==null Tag[DW_TAG_member(0x0D)                 ]
/==[0x0026] Tag[DW_TAG_variable(0x34)               ] .debug_addrev Section[  5] *
/::[0004] DW_AT_name(0x03)                  DW_FORM_string(0x08)     v
/::[0004] DW_AT_type(0x49)                  DW_FORM_ref_addr(0x10)   0x00 0x00 0x00 0x17 
/==null Tag[DW_TAG_variable(0x34)               ]
/==abs{0x0010} entry[0x0000] entry check
/==abs{0x0017} entry[0x0000] entry check
/[0x000B] Tag[DW_TAG_compiler_unit(0x11)          ] Used .debug_addrev Section[  1] *
/ [ 0] Tag[0x11] DW_AT_name(0x03)                  DW_FORM_string(0x08)     t.c 
/Null entry<0x0000>[ 0] Tag[DW_TAG_compiler_unit(0x11)          ]
/[0x0010] Tag[DW_TAG_base_type(0x24)              ] Used .debug_addrev Section[  2] *
/ [ 0] Tag[0x24] DW_AT_name(0x03)                  DW_FORM_string(0x08)     int 
/ [ 0] Tag[0x24] DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)      0x04  
/ [ 0] Tag[0x24] DW_AT_encoding(0x3E)              DW_FORM_data1(0x0B)      0x05  DW_ATE_signed(0x05)        
/Null entry<0x0000>[ 0] Tag[DW_TAG_base_type(0x24)              ]
/[0x0017] Tag[DW_TAG_structure_type(0x13)         ] Used .debug_addrev Section[  3] *
/ [ 0] Tag[0x13] DW_AT_name(0x03)                  DW_FORM_string(0x08)     S 
/ [ 0] Tag[0x13] DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)      0x04  
/Null entry<0x0000>[ 0] Tag[DW_TAG_structure_type(0x13)         ]
/[0x001B] Tag[DW_TAG_member(0x0D)                 ] Used .debug_addrev Section[  4] *
/skip Tag[DW_TAG_member(0x0D)                 ] DW_AT_name(0x03)                  DW_FORM_string(0x08)     a 
/skip Tag[DW_TAG_member(0x0D)                 ] DW_AT_type(0x49)                  DW_FORM_ref_addr(0x10)   0x00 0x00 0x00 0x10  
/skip Tag[DW_TAG_member(0x0D)                 ] DW_AT_data_member_location(0x38)  DW_FORM_block1(0x0A)     0x23 0x00  DW_OP_plus_uconst(0x23)[0x0]
/skip(null) Tag[DW_TAG_member(0x0D)                 ]
/[0x0025] Tag[Null entry] Used .debug_addrev Section[  0] *
/[0x0026] Tag[DW_TAG_variable(0x34)               ] Used .debug_addrev Section[  5] *
/ [ 0] Tag[0x34] DW_AT_name(0x03)                  DW_FORM_string(0x08)     v 
/ [ 0] Tag[0x34] DW_AT_type(0x49)                  DW_FORM_ref_addr(0x10)   0x00 0x00 0x00 0x17  
/==abs{0x0017} entry[0x0000] entry check
/++++++ Tag[DW_TAG_structure_type(0x13)         ] .debug_addrev entry[  3] [0x0058]
/ss{0x0017} Tag[DW_TAG_structure_type(0x13)         ] Index[0] Sindex[0] Nest[0] Sym[v]
/ [ 0] Tag[0x13] DW_AT_name(0x03)                  DW_FORM_string(0x08)     S 
/ [ 0] Tag[0x13] DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)      0x04  
/Null entry<0x0017>[ 0] Tag[DW_TAG_structure_type(0x13)         ]
/++++++ Tag[DW_TAG_member(0x0D)                 ] .debug_addrev entry[  4] [0x005C]
/ss{0x0017} Tag[DW_TAG_member(0x0D)                 ] Index[1] Sindex[0] Nest[1] Sym[v]
/ [ 1] Tag[0x0D] DW_AT_name(0x03)                  DW_FORM_string(0x08)     a 
/ [ 1] Tag[0x0D] DW_AT_type(0x49)                  DW_FORM_ref_addr(0x10)   0x00 0x00 0x00 0x10  
/==abs{0x0010} entry[0x0000] entry check
/++++++ Tag[DW_TAG_base_type(0x24)              ] .debug_addrev entry[  2] [0x0051]
/ss{0x0010} Tag[DW_TAG_base_type(0x24)              ] Index[1] Sindex[1] Nest[1] Sym[a]
/ [ 1] Tag[0x24] DW_AT_name(0x03)                  DW_FORM_string(0x08)     int 
/ [ 1] Tag[0x24] DW_AT_byte_size(0x0B)             DW_FORM_data1(0x0B)      0x04  
/ [ 1] Tag[0x24] DW_AT_encoding(0x3E)              DW_FORM_data1(0x0B)      0x05  DW_ATE_signed(0x05)        
/Null entry<0x0010>[ 1] Tag[DW_TAG_base_type(0x24)              ]
/ [ 1] Tag[0x0D] DW_AT_data_member_location(0x38)  DW_FORM_block1(0x0A)     0x23 0x00  DW_OP_plus_uconst(0x23)[0x0]
/Null entry<0x0017>[ 1] Tag[DW_TAG_member(0x0D)                 ]
/Null entry<0x0000>[ 0] Tag[DW_TAG_variable(0x34)               ]
)TRACE";

// The trace shows the member twice. When the conversion pass meets it in sequence at 0x1B, its
// attributes are printed as skipped; it is converted when v's type is followed to S at 0x17, then
// to the member and on to int at 0x10. Nest goes from 0 for S to 1 for the member. The bracketed
// address on the ++++++ lines is one past the entry's code byte: for S, 0x40 + 0x17 + 1 = 0x58.
TEST(DebugInfoTrace, SmallUnitWholeTrace) {
  // Big-endian, which fixes how several lines read: the reference to int prints as 0x00 0x00 0x00
  // 0x10, and the Entry and Tag lines show two neighbouring bytes as one number. For code 2 the
  // bytes 02 24 00 give Entry 0x0224 and Tag 0x2400.
  DwarfBuilder dw(true);
  AbbrevTable& t = dw.AddAbbrevTable();
  // The abbreviation listing follows the order of these calls. A declaration takes 3 bytes for
  // code, tag and children flag, 2 for each attribute and 2 for the terminator, so code 1 takes 7
  // bytes and code 2 starts at 0x6D + 7 = 0x74.
  t.Add(1, kTagCompileUnit, true, {{kAtName, kFormString}});
  t.Add(2, kTagBaseType, false,
        {{kAtName, kFormString}, {kAtByteSize, kFormData1}, {kAtEncoding, kFormData1}});
  // The children flag makes the null entry after the member necessary.
  t.Add(3, kTagStructureType, true, {{kAtName, kFormString}, {kAtByteSize, kFormData1}});
  t.Add(4, kTagMember, false,
        {{kAtName, kFormString}, {kAtType, kFormRefAddr}, {kAtDataMemberLocation, kFormBlock1}});
  t.Add(5, kTagVariable, false, {{kAtName, kFormString}, {kAtType, kFormRefAddr}});
  DwarfUnit& u = dw.AddUnit(t);
  u.Entry(1, {Str("t.c")});
  // The last argument is a label for Ref, not part of the entry. The entry takes 1 byte for the
  // code, 4 for the name and 2 for the data, so it runs from 0x10 to 0x17, where S begins.
  u.Entry(2, {Str("int"), Num(4), Num(5)}, "int");
  u.Entry(3, {Str("S"), Num(4)}, "S");
  // The block is DW_OP_plus_uconst with operand 0, the member's offset in S. It appears as 0x23
  // 0x00 in the dump and is decoded at the end of the line in the conversion pass.
  u.Entry(4, {Str("a"), Ref("int"), Block({kOpPlusUconst, 0})});
  // Ends the children of S and takes one byte, the null entry traced at 0x25. Without it v would
  // be read as a child of S and start at 0x25 instead of 0x26.
  u.Null();
  // The unit ends with this entry and has no closing null, so its bytes stop at 0x2D, which
  // matches the length 0x29 plus the 4 bytes of the length field. Adding a null here would change
  // the length and all the abbreviation addresses.
  u.Entry(5, {Str("v"), Ref("S")});
  WalkHarness h(dw);
  // Must be set before Run, since the unit header and the abbreviations are the first things
  // traced.
  h.options.dump = kOn;
  h.Run();
  // The symbol file has CR LF line ends while the literal has plain LF, hence the conversion. The
  // comparison is exact, so an extra line at the end fails too.
  EXPECT_EQ(h.symbol_file.contents(), Crlf(kExpectedTrace));
  // Every trace line is posted as well, followed by the progress message.
  EXPECT_EQ(h.console.substr(0, sizeof kExpectedTrace - 1), kExpectedTrace);
}

}  // namespace
}  // namespace quenmar::dwarf
