/*
 * Builds one fixed IEEE-695 image by calling the builder from top to bottom. Each call appends
 * bytes, so the statement order is the file order, and a block has to be ended before the next one
 * beside it begins. The types come first, and later records refer to them by index, as blink_led
 * does with 0x105.
 */
#include "support/ieee695_example.h"

#include "support/ieee695_builder.h"

namespace quenmar::testing {

std::string ExampleIeee695Image() {
  Ieee695Builder b;
  b.Header("M16C", "blink").StartDebugPart();
  b.BeginTypes("blink");
  b.Typedef(0x100, 0xF0, "uint8", 3);
  b.BitField(0x101, 0xF1, 1, 3);
  b.Struct(0x102, 0xF2, "led_port", 2,
           {{"on", 0x101, 0}, {"blink", 0x101, 1}, {"level", 0x100, 1}});
  b.Pointer(0x103, 0xF3, 0x102, true);
  // The last argument is the highest index, so 7 gives eight elements.
  b.Array(0x104, 0xF4, 18, 7);
  b.Function(0x105, 0xF5, 15, {0x100});
  b.End();
  b.BeginModule("blink");
  b.Global(0x10, "ticks", 7, 0x400);
  b.Global(0x11, "history", 0x104, 0x404);
  b.ToolVersion(0x12, "5.31.05.000");
  b.BeginFunction("blink_led", 0x105, 0x4070);
  // 0xFFFFFFFE is -2 as a 32-bit two's complement offset.
  b.Auto(0x13, "count", 16, 0xFFFFFFFE);
  b.Register(0x14, "port", 0x103, 0x09);
  b.Static(0x15, "calls", 5, 0x414);
  b.Label(0x16, "again", 15, 1, 0x4078);
  b.EndFunction(0x40C3);
  b.End();
  b.BeginLines("C:\\work\\blink\\src\\blink.c");
  b.LineName(0x20);
  const std::uint32_t lines[][2] = {{8, 0x4070}, {9, 0x4073}, {10, 0x4078}, {12, 0x4090},
                                    {13, 0x40A2}, {15, 0x40C1}};
  for (const auto& line : lines) b.Line(0x20, line[0], line[1]);
  b.End();
  b.BeginCompiler("blink", "5.12.04.000").Section(1, 0xF, 0x4070, 1).End();
  b.BeginBb2("end").End();
  return b.str();
}

}  // namespace quenmar::testing
