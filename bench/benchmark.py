#!/usr/bin/env python3
"""Whole-program benchmark: quenmar against the tools a user would otherwise
run over the same files, in one interleaved run.

Every command of a file runs once as a warm-up and then --runs times, the
commands taking turns, so that a slow moment of the machine falls on all of
them alike. Reported per command: median, minimum and maximum wall time,
peak resident memory (getrusage of the child), throughput over the input
size, and the ratio quenmar / peer. Prints Markdown.

Usage: bench/run.sh [--runs N] [--quick | --gcc | --only NAME,...] [--work DIR] [--no-corpus]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Generated inputs: name -> (generator arguments, kind). Sizes are chosen to
# match the figures quoted for the peers (67 MB, 5,801 DWARF 2 units, 2,000
# rows per unit) and to test linear growth (the 1/10 pairs).
GENERATED = {
    "elf-67mb-5801u": (["elf", "--units", "5801", "--code-bytes", "1280"], "elf"),
    "elf-6.7mb-580u": (["elf", "--units", "580", "--code-bytes", "1280"], "elf"),
    "elf-1mb-dwarf3": (["elf", "--size", "1", "--dwarf", "3"], "elf"),
    "elf-10mb-mixed-sh": (["elf", "--size", "10", "--dwarf", "mixed", "--sh"], "elf"),
    "elf-huge-unit-49966": (["elf", "--units", "1", "--functions", "4530", "--rows", "9060"], "elf"),
    "elf-20000-globals": (["elf", "--units", "1", "--globals", "20000", "--members", "120"], "elf"),
    "elf-100000-lines": (["elf", "--units", "1", "--rows", "100000", "--line-span", "99999"], "elf"),
    "elf-100mb": (["elf", "--size", "100"], "elf"),
    # GCC 12's DWARF 4 and 5 (foreign units), timed against llvm-dwarfdump alone.
    "elf-gcc4-55mb": (["elf", "--size", "55", "--dialect", "gcc4"], "gcc"),
    "elf-gcc5-55mb": (["elf", "--size", "55", "--dialect", "gcc5"], "gcc"),
    "elf-gcc4-5.5mb": (["elf", "--size", "5.5", "--dialect", "gcc4"], "gcc"),
    "ieee-10mb": (["ieee", "--size", "10"], "other"),
    "ieee-100mb": (["ieee", "--size", "100"], "other"),
    "ieee-depth-2": (["ieee", "--size", "4", "--depth", "2"], "other"),
    "ieee-depth-60": (["ieee", "--size", "4", "--depth", "60", "--functions", "2"], "other"),
    "sysrof-10mb": (["sysrof", "--size", "10"], "other"),
    "sysrof-100mb": (["sysrof", "--size", "100"], "other"),
}
QUICK = ["elf-6.7mb-580u", "elf-1mb-dwarf3", "elf-gcc4-5.5mb", "ieee-10mb", "sysrof-10mb"]
GCC = ["elf-gcc4-55mb", "elf-gcc5-55mb"]
# The time one unit may take (quenmar's progress lines "time[...ms]").
UNIT_BUDGET_MS = 5000
# Pairs whose time ratio shows whether cost grows linearly (10x the work).
SCALING = [("elf-6.7mb-580u", "elf-67mb-5801u"), ("elf-gcc4-5.5mb", "elf-gcc4-55mb"),
           ("ieee-10mb", "ieee-100mb"),
           ("sysrof-10mb", "sysrof-100mb"), ("ieee-depth-2", "ieee-depth-60")]


def elf_commands(path, quenmar, with_peers):
    out = path + ".peer.mot"
    commands = [("quenmar", [quenmar, path]), ("quenmar -a", [quenmar, path, "-a"])]
    if with_peers:
        commands += [
            ("readelf", ["readelf", "--debug-dump=info,line", path]),
            ("llvm-dwarfdump", ["llvm-dwarfdump", "--debug-info", "--debug-line", path]),
            ("objcopy -O srec", ["objcopy", "-O", "srec", path, out]),
        ]
    return [(n, c) for n, c in commands if shutil.which(c[0]) or os.path.exists(c[0])]


def gcc_commands(path, quenmar):
    return [("quenmar", [quenmar, path]),
            ("llvm-dwarfdump", ["llvm-dwarfdump", "--debug-info", "--debug-line", path])]


def unit_times(quenmar, path):
    """The slowest units of one run, from quenmar's progress lines."""
    out = subprocess.run([quenmar, path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         check=False).stdout.decode("latin-1")
    times = [int(m) for m in re.findall(r"\.debug_info\[\s*\d+\] time\[\s*(\d+)ms\]", out)]
    if not times:
        return "\nNo per-unit times in quenmar's output."
    over = sum(1 for t in times if t >= UNIT_BUDGET_MS)
    slowest = sorted(times)[-3:]
    return (f"\nPer unit ({len(times)} units): slowest {', '.join(map(str, slowest))} ms; "
            f"{over} at or over the {UNIT_BUDGET_MS:,} ms budget.")


def run_once(argv):
    """Wall seconds and peak RSS (MB) of one run; output goes nowhere."""
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        proc = subprocess.Popen(argv, stdout=null, stderr=null)
        _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    cpu = usage.ru_utime + usage.ru_stime
    return wall, cpu, usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def measure(commands, runs):
    results = {name: {"wall": [], "cpu": [], "rss": [], "status": None} for name, _ in commands}
    for round_ in range(runs + 1):  # round 0 is the warm-up
        for name, argv in commands:
            wall, cpu, rss, status = run_once(argv)
            results[name]["status"] = status
            if round_ > 0:
                results[name]["wall"].append(wall)
                results[name]["cpu"].append(cpu)
                results[name]["rss"].append(rss)
    return results


def table(title, size, results):
    mb = size / (1024 * 1024)
    base = statistics.median(results["quenmar"]["wall"]) if "quenmar" in results else None
    lines = [f"\n### {title} ({mb:.1f} MB)\n",
             "| command | median s | min s | max s | cpu s | peak MB | MB/s | quenmar / this | exit |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for name, r in results.items():
        med = statistics.median(r["wall"])
        ratio = f"{base / med:.3f}" if base and name != "quenmar" else ""
        lines.append(f"| {name} | {med:.3f} | {min(r['wall']):.3f} | {max(r['wall']):.3f} | "
                     f"{statistics.median(r['cpu']):.3f} | "
                     f"{max(r['rss']):.0f} | {mb / med:.1f} | {ratio} | {r['status']} |")
    if "llvm-dwarfdump" in results and base:
        dump = statistics.median(results["llvm-dwarfdump"]["wall"])
        lines.append(f"\nquenmar / llvm-dwarfdump: {base / dump:.3f} (target 0.05 or less)")
    if "quenmar -a" in results and "objcopy -O srec" in results:
        srec = (statistics.median(results["quenmar -a"]["wall"]) - base)
        objcopy = statistics.median(results["objcopy -O srec"]["wall"])
        lines.append(f"\nS-record part (quenmar -a minus quenmar): {srec:.3f} s; "
                     f"objcopy -O srec: {objcopy:.3f} s")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--quick", action="store_true", help="small files only")
    parser.add_argument("--only", default="", help="comma-separated generated file names")
    parser.add_argument("--gcc", action="store_true", help="the GCC-dialect files only")
    parser.add_argument("--work", default=os.environ.get("QUENMAR_BENCH_DIR", "/tmp/quenmar-bench"))
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--corpus", default=os.path.join(ROOT, "..", "shared", "corpus"))
    parser.add_argument("--no-corpus", action="store_true")
    parser.add_argument("--cpus", type=int, default=0,
                        help="pin every command to the first N processors (quenmar then uses N)")
    args = parser.parse_args()
    if args.cpus > 0:
        usable = sorted(os.sched_getaffinity(0))
        os.sched_setaffinity(0, usable[:args.cpus])  # the commands inherit it

    quenmar = os.path.join(args.build, "quenmar")
    generate = os.path.join(args.build, "bench", "quenmar_generate")
    os.makedirs(args.work, exist_ok=True)
    names = (args.only.split(",") if args.only else GCC if args.gcc
             else QUICK if args.quick else list(GENERATED))

    pinned = f", pinned to {len(os.sched_getaffinity(0))}" if args.cpus > 0 else ""
    print(f"Machine: {os.cpu_count()} cores{pinned}, {platform_text()}; date {time.strftime('%Y-%m-%d %H:%M')}; "
          f"{args.runs} runs after a warm-up, medians.")
    times = {}
    for name in names:
        gen_args, kind = GENERATED[name]
        path = os.path.join(args.work, name + (".elf" if kind in ("elf", "gcc") else ".bin"))
        if not os.path.exists(path):
            subprocess.run([generate, gen_args[0], path] + gen_args[1:], check=True,
                           stdout=subprocess.DEVNULL)
        if kind == "elf":
            commands = elf_commands(path, quenmar, with_peers=True)
        elif kind == "gcc":
            commands = gcc_commands(path, quenmar)
        else:
            commands = [("quenmar", [quenmar, path])]
        results = measure(commands, args.runs)
        times[name] = statistics.median(results["quenmar"]["wall"])
        print(table(f"{name}: {' '.join(gen_args)}", os.path.getsize(path), results), flush=True)
        if kind == "gcc":
            print(unit_times(quenmar, path), flush=True)

    scaling = [(a, b) for a, b in SCALING if a in times and b in times]
    if scaling:
        print("\n### Growth\n\n| smaller | larger | time ratio |\n|---|---|---:|")
        for a, b in scaling:
            print(f"| {a} | {b} | {times[b] / times[a]:.2f} |")

    if not args.no_corpus and os.path.isdir(args.corpus):
        corpus_runs(args, quenmar)


def corpus_runs(args, quenmar):
    """The real files: each ELF with debug information against the peers,
    IEEE-695 and SYSROF files alone. Copies go to the work folder so that
    the outputs land there."""
    for folder in sorted(os.listdir(args.corpus)):
        full = os.path.join(args.corpus, folder)
        if not os.path.isdir(full):
            continue
        for file in sorted(os.listdir(full)):
            source = os.path.join(full, file)
            path = os.path.join(args.work, "corpus-" + file)
            shutil.copyfile(source, path)
            is_elf = open(path, "rb").read(4) == b"\x7fELF"
            if is_elf and os.path.getsize(path) < 200_000:
                continue  # small files: startup costs only
            commands = (elf_commands(path, quenmar, with_peers=True) if is_elf
                        else [("quenmar", [quenmar, path])])
            print(table(f"corpus {folder}/{file}", os.path.getsize(path),
                        measure(commands, args.runs)), flush=True)


def platform_text():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return sys.platform


if __name__ == "__main__":
    main()
