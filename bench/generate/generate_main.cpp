// quenmar_generate: writes large deterministic inputs for the benchmarks.
//
//   quenmar_generate elf    OUT [--units N | --size MB] [--dwarf 2|3|mixed] [--sh]
//                           [--dialect vendor|gcc4|gcc5] [--column-span N] [--indexed]
//                           [--functions N] [--globals N] [--members N] [--rows N]
//                           [--line-span N] [--code-bytes N] [--no-elf-symbols] [--seed S]
//   quenmar_generate ieee   OUT [--modules N | --size MB] [--functions N] [--depth N]
//                           [--locals N] [--members N] [--rows N] [--seed S]
//   quenmar_generate sysrof OUT [--files N | --size MB] [--entries N] [--symbols N] [--seed S]
//
// The same arguments give the same bytes on every platform.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "generate/elf_dwarf_image.h"
#include "generate/gcc_dwarf_image.h"
#include "generate/ieee695_image.h"
#include "generate/sysrof_image.h"

namespace {

using Image = std::vector<std::uint8_t>;
using quenmar::generate::Dialect;
using quenmar::generate::ElfShape;
using quenmar::generate::IeeeShape;
using quenmar::generate::SysrofShape;

int Usage() {
  // Exit code 2 marks a bad command line; main returns 1 when the output cannot be written.
  std::fprintf(stderr,
               "usage: quenmar_generate elf|ieee|sysrof OUT [options]  (see generate_main.cpp)\n");
  return 2;
}

// The count that brings the image near `megabytes`, measured on a sample of
// eight repetitions.
std::uint32_t CountForSize(double megabytes, const std::function<Image(std::uint32_t)>& build) {
  // Subtracting the empty image cancels the part that does not grow with the count. With 100 bytes
  // for no repetitions and 8100 for eight, each repetition costs 1000 bytes.
  const double per = static_cast<double>(build(8).size() - build(0).size()) / 8.0;
  const double fixed = static_cast<double>(build(0).size());
  const double wanted = megabytes * 1024 * 1024 - fixed;
  // A request smaller than the fixed part makes `wanted` negative, so it must be caught before the
  // cast to unsigned; the result is then 1. Otherwise the 0.5 rounds to the nearest count: 1 MB
  // with 100 fixed bytes and 1000 per repetition gives 1048.
  return wanted <= per ? 1 : static_cast<std::uint32_t>(wanted / per + 0.5);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string format = argv[1], path = argv[2];
  std::map<std::string, std::string> options;
  // Options land in a map before the format is looked at, so their order does not matter and a
  // repeated one keeps its last value.
  for (int i = 3; i < argc; ++i) {
    const std::string key = argv[i];
    // These three stand alone and take no value. The stored "1" is only a marker, as the code
    // below tests for presence with count().
    if (key == "--sh" || key == "--no-elf-symbols" || key == "--indexed") {
      options[key] = "1";
    } else if (i + 1 < argc && key.rfind("--", 0) == 0) {
      // Takes the next argument as the value and steps over it; the test on i + 1 keeps this from
      // running past the end.
      options[key] = argv[++i];
    } else {
      return Usage();
    }
  }
  // Base 0 lets strtoul accept hexadecimal and octal too: 0x10 is 16 and 010 is 8. The fallback is
  // the shape's own default in most calls below.
  auto number = [&](const char* key, std::uint32_t fallback) {
    const auto it = options.find(key);
    return it == options.end() ? fallback
                               : static_cast<std::uint32_t>(std::strtoul(it->second.c_str(), nullptr, 0));
  };
  const std::uint64_t seed = number("--seed", 1);
  // Zero means no size was asked for. A positive size wins over an explicit count such as --units.
  const double size = options.count("--size") ? std::atof(options["--size"].c_str()) : 0.0;

  Image image;
  if (format == "elf") {
    ElfShape shape;
    shape.seed = seed;
    shape.rx = options.count("--sh") == 0;
    const std::string dwarf = options.count("--dwarf") ? options["--dwarf"] : "2";
    // Version 0 stands for a mix of DWARF versions, which is why the check below lets it through
    // beside 2 and 3.
    shape.dwarf_version = dwarf == "mixed" ? 0 : std::atoi(dwarf.c_str());
    if (shape.dwarf_version != 0 && shape.dwarf_version != 2 && shape.dwarf_version != 3)
      return Usage();
    const std::string dialect = options.count("--dialect") ? options["--dialect"] : "vendor";
    if (dialect == "gcc4") {
      shape.dialect = Dialect::kGcc4;
    } else if (dialect == "gcc5") {
      shape.dialect = Dialect::kGcc5;
    } else if (dialect != "vendor") {
      return Usage();
    }
    shape.indexed = options.count("--indexed") != 0;
    if (shape.indexed && shape.dialect != Dialect::kGcc5) return Usage();
    // Functions, line span and column span are raised to at least 1, whereas globals, members and
    // rows may be 0.
    shape.functions = std::max<std::uint32_t>(1, number("--functions", shape.functions));
    shape.globals = number("--globals", shape.globals);
    shape.device_members = number("--members", shape.device_members);
    shape.rows = number("--rows", shape.rows);
    shape.line_span = std::max<std::uint32_t>(1, number("--line-span", shape.line_span));
    shape.column_span = std::max<std::uint32_t>(1, number("--column-span", shape.column_span));
    shape.code_bytes = number("--code-bytes", shape.code_bytes);
    shape.elf_symbols = options.count("--no-elf-symbols") ? 0 : 1;
    // The lambda works on its own copy of the shape, so it must be created after the last option
    // is stored. Being mutable lets it set the count in that copy; the outer shape keeps its
    // default count, used as the fallback below.
    auto build = [shape](std::uint32_t units) mutable {
      shape.units = units;
      return shape.dialect == Dialect::kVendor ? quenmar::generate::BuildElfDwarf(shape)
                                               : quenmar::generate::BuildGccElfDwarf(shape);
    };
    // Each build starts again from the same seed, so the sample images built for the size estimate
    // do not affect the final one.
    image = build(size > 0 ? CountForSize(size, build) : number("--units", shape.units));
  } else if (format == "ieee") {
    IeeeShape shape;
    shape.seed = seed;
    shape.functions = number("--functions", shape.functions);
    shape.depth = number("--depth", shape.depth);
    shape.locals = number("--locals", shape.locals);
    shape.struct_members = number("--members", shape.struct_members);
    shape.rows = number("--rows", shape.rows);
    auto build = [shape](std::uint32_t modules) mutable {
      shape.modules = modules;
      return quenmar::generate::BuildIeee695(shape);
    };
    image = build(size > 0 ? CountForSize(size, build) : number("--modules", shape.modules));
  } else if (format == "sysrof") {
    SysrofShape shape;
    shape.seed = seed;
    shape.entries = number("--entries", shape.entries);
    shape.symbols = number("--symbols", shape.symbols);
    auto build = [shape](std::uint32_t files) mutable {
      shape.files = files;
      return quenmar::generate::BuildSysrof(shape);
    };
    image = build(size > 0 ? CountForSize(size, build) : number("--files", shape.files));
  } else {
    return Usage();
  }

  // Binary mode keeps Windows from turning each 0x0A byte into two bytes.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // A failed open leaves the stream in a failed state that write does not clear, so one test
  // covers both.
  if (!out) {
    std::fprintf(stderr, "quenmar_generate: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes\n", path.c_str(), image.size());
  return 0;
}
