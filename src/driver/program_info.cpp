/*
 * Recognises a request for help or version information and builds the text that answers it.
 * RunConverter asks RequestedInformation first and, for either request, posts the matching text
 * and returns kStatusOk before it parses switches or opens the input.
 */
#include "driver/program_info.h"

#include <string_view>

#include "quenmar_revision.h"  // generated at build time: QUENMAR_VERSION, QUENMAR_REVISION

namespace quenmar {

InformationRequest RequestedInformation(std::span<const std::string> args) {
  // The first entry is the program path, so a request needs at least two; this test must precede
  // the reads of args[1].
  if (args.size() < 2) return InformationRequest::kNone;
  // Only this one position counts: "quenmar a.abs --help" yields kNone and goes on to the ordinary
  // command-line parsing.
  if (args[1] == "--help") return InformationRequest::kHelp;
  if (args[1] == "--version") return InformationRequest::kVersion;
  return InformationRequest::kNone;
}

// The literals join into one string, so each line carries its own "\n". The text repeats by hand
// what other code decides: the statuses are the kStatus constants of run_driver.h and the default
// extensions come from DeriveOutputFileSet, so a change there needs the same change here.
std::string HelpText() {
  return "Usage: quenmar [switches] input [-o output-base]\n"
         "       quenmar --help | --version\n"
         "Converts one absolute object file of an RX, SH or H8 toolchain (32-bit ELF\n"
         "with DWARF 2 to 5, IEEE-695 or SYSROF) into the symbol (.SYM), line (.LIN),\n"
         "member (.MEB) and S-record (.mot) files of a debugger's viewer.\n"
         "\n"
         "  -d        trace dump into the output files and on the console; keeps .LXX\n"
         "  -a        input without extension gets .abs; writes the .mot image (ELF)\n"
         "  -adef     messages go to the front-end slot instead of standard output\n"
         "  -r        no directory lines in the line file\n"
         "  -s        accepted and ignored\n"
         "  -g        static variables also become global symbols (ELF)\n"
         "  -i        removes repeated module information (ELF); cancels -m\n"
         "  -f        registers every include file in the line file (ELF)\n"
         "  -m        marks the line file for merging in the viewer (ELF)\n"
         "  -l        no local symbols\n"
         "  -?N       switches the trace on at .debug_info offset N (hexadecimal)\n"
         "  -x        no local structure symbols\n"
         "  -z        no structure members\n"
         "  -e        every symbol record shows its entry offsets\n"
         "  -o base   the next path is the output base\n"
         "  --help    prints this text (only as the first argument)\n"
         "  --version prints the version (only as the first argument)\n"
         "\n"
         "Switches are matched without regard to case, before or after the input.\n"
         "An input path without extension reads input.DBG (input.abs with -a), or the\n"
         "file as given when there is none. Each output is the output base (by default\n"
         "the input path as typed) with its extension replaced; its folder must exist.\n"
         "Paths hold at most 255 characters. Messages and files are code page 932 text;\n"
         "on a POSIX terminal whose locale is UTF-8 the messages are shown in UTF-8.\n"
         "\n"
         "Exit status (a POSIX shell shows -1 as 255, and so on): 0 symbols and line\n"
         "entries written; -1 no input, or the input cannot be read; -2 a switch for\n"
         "ELF only on other input, input refused, or an output file cut short; -3 no\n"
         "symbols; -4 symbols but no line entries.\n";
}

std::string VersionText() {
  constexpr std::string_view kRevision = QUENMAR_REVISION;
  // The two literals are joined at compile time, which requires QUENMAR_VERSION to expand to a
  // string literal.
  std::string text = "quenmar " QUENMAR_VERSION;
  // Without a revision the whole parenthesis is dropped, so version 1.0.0 reads "quenmar 1.0.0"
  // and not "quenmar 1.0.0 (git )".
  if (!kRevision.empty()) text.append(" (git ").append(kRevision).append(")");
  return text + "\nCopyright (c) 2026-2027 Quenmar developers; MIT License.\n";
}

}  // namespace quenmar
