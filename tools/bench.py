#!/usr/bin/env python3
"""Speed and memory of Corvane, side by side with what it is measured against.

    tools/bench.py BENCH_BUILD_DIR [--runs R] [--n N] [--only 1,2,3,4,5,6] [--keep DIR]

BENCH_BUILD_DIR holds the optimised corvane and the bench tools
(bench/corvane_measure, bench/corvane_io_floor). Prints one table:

  1. the medium list of Free Pascal units: Corvane against fpdoc, CPU time
     (user + system) and peak memory (maximum resident set);
  2. the same work against the I/O floor (reading the same inputs, writing
     the same number of files of the same sizes), and the CPU of each phase
     of the run (--timings);
  3. generated units at N, 2N, 4N and 8N: CPU time and peak memory per unit;
  4. the large list end to end: time, peak memory, pages and bytes written,
     against its I/O floor, and the CPU of each phase;
  5. the medium list with every extension switched on against the classic
     run, CPU time;
  6. every hostile input of a megabyte: time, bytes written, memory.
  7. the pipeline options (--warnings --coverage --json=FILE): the medium
     list against the classic run, CPU time; the large list's peak memory
     against its source size, and its JSON checked against the published
     schema (with python3-jsonschema).
  8. the site (--site): the medium list's CPU and the large list's wall time
     against the classic run, the size written on both lists beside the
     classic output's, the shared style sheet and script (and gzipped), the
     sidebar data per unit and type, and in headless Chromium the first paint
     of a class page of the large list and the slowest search query.

Every figure is the median of R runs after one warm-up run, and the programs
compared are run in turn within each round, so that they share the state of
the machine. A part whose tools or sources are missing is skipped with a
message.
"""
import argparse
import gzip
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

FPC_SOURCE_CANDIDATES = ["/usr/share/fpcsrc/3.2.2"]
RTL_INCLUDES = ["rtl/inc", "rtl/objpas", "rtl/objpas/sysutils", "rtl/objpas/classes", "rtl/unix",
                "rtl/linux", "rtl/linux/x86_64", "rtl/x86_64"]
# Instructions of the classic run on the medium list (callgrind) before
# declarations were typed and names resolved by scope (BENCHMARKS.md).
INSTRUCTIONS_BEFORE_MODEL = 513_700_000
# The long options that part 5 switches on: every extension that changes how
# the sources are read joins this list; --markdown is measured on top of it.
EXTENSION_OPTIONS = ["--xmldoc", "--verbatim", "--records"]
MARKDOWN_OPTIONS = EXTENSION_OPTIONS + ["--markdown"]
# --records alone: records with methods read as types of their own.
RECORDS_OPTIONS = ["--records"]
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def find_corpora():
    """The folder of the unit lists: $CORVANE_CORPORA, else shared/corpora
    beside the repository (or beside the folder of its work trees)."""
    if os.environ.get("CORVANE_CORPORA"):
        return os.environ["CORVANE_CORPORA"]
    for up in (os.path.dirname(REPO), os.path.dirname(os.path.dirname(REPO))):
        candidate = os.path.join(up, "shared", "corpora")
        if os.path.isdir(candidate):
            return candidate
    return os.path.join(os.path.dirname(REPO), "shared", "corpora")


CORPORA = find_corpora()
# Files a run opens that are not its input: the loader, libraries, locales.
SYSTEM_PREFIXES = ("/etc/", "/lib", "/usr/lib", "/proc/", "/sys/", "/dev/", "/usr/share/locale")


def note(text):
    print(text, file=sys.stderr, flush=True)


# ---- Measuring ---------------------------------------------------------------

class Sample:
    def __init__(self, line):
        fields = dict(item.split("=", 1) for item in line.split())
        self.wall = float(fields["wall"])
        self.cpu = float(fields["user"]) + float(fields["sys"])
        self.rss_kb = int(fields["maxrss_kb"])
        self.status = int(fields["status"])


class Job:
    """One program run again and again: argv, its directory, a clean-up
    before every run (not timed), its log."""

    def __init__(self, label, argv, cwd, output_dir, log):
        self.label = label
        self.argv = argv
        self.cwd = cwd
        self.output_dir = output_dir
        self.log = log
        self.samples = []

    def run(self, meter):
        if self.output_dir:
            shutil.rmtree(self.output_dir, ignore_errors=True)
        result = subprocess.run([meter, "-C", self.cwd, "-o", self.log, "--"] + self.argv,
                                stderr=subprocess.PIPE, text=True, check=False)
        lines = [l for l in result.stderr.splitlines() if l.startswith("wall=")]
        if not lines:
            raise RuntimeError(f"{self.label}: could not be measured: {result.stderr.strip()}")
        return Sample(lines[-1])

    def median(self, attribute):
        return statistics.median(getattr(s, attribute) for s in self.samples)


PHASE_PATTERN = re.compile(r"([a-z][a-z ]*) ([0-9.]+) s")


class TimingsJob(Job):
    """A run with --timings: after each run, the CPU seconds of each phase
    from its last line (start, reading, lexing and parsing, linking, writing
    pages, writing overviews); the exit is what the meter saw beyond them."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.phases = []

    def run(self, meter):
        sample = super().run(meter)
        with open(self.log, encoding="utf-8", errors="replace") as f:
            lines = [line for line in f if line.startswith("Timings (CPU): ")]
        if lines:
            phases = {name.strip(): float(value) for name, value in PHASE_PATTERN.findall(lines[-1][len("Timings (CPU): "):])}
            phases["process exit"] = max(0.0, sample.cpu - sum(phases.values()))
            self.phases.append(phases)
        return sample

    def median_phases(self):
        if not self.phases:
            return []
        names = list(self.phases[-1].keys())
        return [(name, statistics.median(p.get(name, 0.0) for p in self.phases)) for name in names]


def floor_job(tools, corvane_job, corvane_out, work, label, listed):
    """The I/O floor of what corvane_job read and wrote in its last run: the
    files it opened for reading (traced once with strace, else the `listed`
    units) and files of the names and sizes it wrote. Returns the job and
    the list of inputs (None without strace)."""
    inputs = files_opened(corvane_job.argv, work)
    manifest = os.path.join(work, "floor.txt")
    write_floor_manifest(manifest, inputs if inputs is not None else listed, output_listing(corvane_out))
    floor_out = os.path.join(work, "floor-out")
    return Job(f"I/O floor {label}", [tools["floor"], manifest, floor_out], work, floor_out,
               os.path.join(work, "floor.log")), inputs


def add_phase_rows(table, part, label, timings):
    phases = timings.median_phases()
    if not phases:
        return
    total = sum(value for _, value in phases)
    table.add(part, f"{label}, CPU by phase (--timings)",
              ", ".join(f"{name} {value * 1000:.0f} ms" for name, value in phases), f"sum {seconds(total)}")


def run_side_by_side(meter, jobs, runs, after_warm_up=None):
    """One warm-up run of each job, then `runs` rounds that run each job once."""
    for job in jobs:
        note(f"  warm-up: {job.label}")
        first = job.run(meter)
        if after_warm_up:
            after_warm_up(job, first)
    for round_number in range(runs):
        note(f"  round {round_number + 1}/{runs}")
        for job in jobs:
            job.samples.append(job.run(meter))


# ---- Inputs ------------------------------------------------------------------

def find_fpc_source():
    for candidate in FPC_SOURCE_CANDIDATES:
        if os.path.isdir(os.path.join(candidate, "packages")):
            return candidate
    try:
        listing = subprocess.run(["dpkg", "-L", "fpc-source-3.2.2"], capture_output=True, text=True, check=False)
        for line in listing.stdout.splitlines():
            if re.search(r"/fpcsrc/[^/]+$", line) and os.path.isdir(os.path.join(line, "packages")):
                return line
    except OSError:
        pass
    return None


class Corpus:
    """A list of Free Pascal units with the include directories its packages
    need, the same way tools/corpus.sh finds them."""

    def __init__(self, fpc_src, list_file, work):
        self.name = os.path.splitext(os.path.basename(list_file))[0]
        with open(list_file, encoding="utf-8") as f:
            relative = [line.strip() for line in f if line.strip()]
        self.files = [os.path.join(fpc_src, r) for r in relative]
        packages = []
        for r in relative:
            parts = r.split("/")
            package = "/".join(parts[:2]) if parts[0] == "packages" else parts[0]
            if package not in packages:
                packages.append(package)
        self.includes = [os.path.join(fpc_src, p) for p in RTL_INCLUDES]
        for package in sorted(packages):
            for root, _, names in os.walk(os.path.join(fpc_src, package)):
                if any(n.endswith((".inc", ".INC")) for n in names) and root not in self.includes:
                    self.includes.append(root)
        self.source_bytes = sum(os.path.getsize(f) for f in self.files)
        self.work = os.path.join(work, self.name)
        os.makedirs(self.work, exist_ok=True)
        self.list_path = os.path.join(self.work, "files.txt")
        with open(self.list_path, "w", encoding="utf-8") as f:
            f.write("\n".join(self.files) + "\n")

    def corvane_argv(self, corvane, output_dir):
        return [corvane, "-E" + output_dir, "-S" + self.list_path] + ["-I" + d for d in self.includes]

    def fpdoc_argv(self, fpdoc, output_dir):
        include_options = " ".join("-Fi" + d for d in self.includes)
        return [fpdoc, "--package=" + self.name, "--format=html", "--output=" + output_dir] + [
            f"--input={f} {include_options}" for f in self.files]


def files_opened(argv, cwd):
    """The regular files a run of argv opens for reading, in order, traced
    once with strace; None when strace is missing."""
    strace = shutil.which("strace")
    if strace is None:
        return None
    trace = os.path.join(cwd, "strace.txt")
    subprocess.run([strace, "-f", "-qq", "-e", "trace=openat,open", "-e", "status=successful", "-o", trace] + argv,
                   cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    # strace may be refused (no ptrace in some containers): then it is as if
    # there were none.
    if not os.path.isfile(trace):
        return None
    opened = []
    seen = set()
    pattern = re.compile(r'open(?:at)?\((?:AT_FDCWD, )?"((?:[^"\\]|\\.)*)", ([A-Z_|]+)')
    with open(trace, encoding="utf-8", errors="replace") as f:
        for line in f:
            match = pattern.search(line)
            if not match or "O_DIRECTORY" in match.group(2) or not match.group(2).startswith("O_RDONLY"):
                continue
            path = os.path.normpath(os.path.join(cwd, match.group(1)))
            if path.startswith(SYSTEM_PREFIXES) or path in seen or not os.path.isfile(path):
                continue
            seen.add(path)
            opened.append(path)
    os.remove(trace)
    return opened or None


def output_listing(directory):
    """(relative path, size) of every file below directory, in name order."""
    listing = []
    for root, dirs, names in os.walk(directory):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            listing.append((os.path.relpath(path, directory), os.path.getsize(path)))
    return listing


def write_floor_manifest(path, inputs, outputs):
    with open(path, "w", encoding="utf-8") as f:
        for name in inputs:
            f.write(f"R {name}\n")
        for name, size in outputs:
            f.write(f"W {size} {name}\n")


# ---- Report ------------------------------------------------------------------

def seconds(value):
    return f"{value:.3f} s" if value < 10 else f"{value:.1f} s"


def megabytes(kilobytes):
    # Resident sets come in KiB; MB are 10^6 bytes, like the sizes of the
    # sources and pages they are set against.
    return f"{kilobytes * 1024 / 1e6:.1f} MB"


class Table:
    def __init__(self):
        self.rows = []
        self.goals = []

    def add(self, part, measure, corvane, reference="", ratio="", goal=""):
        self.rows.append((part, measure, corvane, reference, ratio, goal))

    def goal(self, met, text):
        mark = "met" if met else "MISSED"
        self.goals.append(met)
        return f"{text}: {mark}"

    def print(self):
        header = ("Part", "Measure", "Corvane", "Compared with", "Ratio", "Goal")
        rows = [header] + self.rows
        widths = [max(len(row[i]) for row in rows) for i in range(len(header))]

        def line(row):
            return "| " + " | ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)) + " |"

        print(line(header))
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for row in self.rows:
            print(line(row))


# ---- The parts -----------------------------------------------------------------

def part_medium(args, tools, fpc_src, work, table):
    corpus = Corpus(fpc_src, os.path.join(CORPORA, "medium.txt"), work)
    corvane_out = os.path.join(corpus.work, "corvane-out")
    corvane = Job("corvane medium", corpus.corvane_argv(tools["corvane"], corvane_out), corpus.work, corvane_out,
                  os.path.join(corpus.work, "corvane.log"))
    jobs = [corvane]
    fpdoc_path = shutil.which("fpdoc")
    fpdoc = None
    if fpdoc_path and "1" in args.only:
        fpdoc_out = os.path.join(corpus.work, "fpdoc-out")
        fpdoc = Job("fpdoc medium", corpus.fpdoc_argv(fpdoc_path, fpdoc_out), corpus.work, fpdoc_out,
                    os.path.join(corpus.work, "fpdoc.log"))
        jobs.append(fpdoc)
    elif "1" in args.only:
        table.add("1", "medium list: Corvane vs fpdoc", "skipped: fpdoc is not installed (Debian package fp-utils-3.2.2)")
    floor = None
    floor_inputs = [None]
    timings = None
    if "2" in args.only:
        timings_out = os.path.join(corpus.work, "timings-out")
        timings = TimingsJob("corvane medium --timings", corpus.corvane_argv(tools["corvane"], timings_out) + ["--timings"],
                             corpus.work, timings_out, os.path.join(corpus.work, "timings.log"))
        jobs.append(timings)

    def after_warm_up(job, _):
        if job is corvane and "2" in args.only:
            nonlocal floor
            floor, floor_inputs[0] = floor_job(tools, corvane, corvane_out, corpus.work, "medium", corpus.files)
            jobs.append(floor)

    note(f"Part 1/2: medium list ({len(corpus.files)} units)")
    run_side_by_side(tools["meter"], jobs, args.runs, after_warm_up)
    pages = output_listing(corvane_out)
    written = sum(size for _, size in pages)
    c_cpu, c_rss, c_wall = corvane.median("cpu"), corvane.median("rss_kb"), corvane.median("wall")

    if fpdoc is not None:
        with open(fpdoc.log, encoding="utf-8", errors="replace") as f:
            failed = sum(1 for line in f if line.startswith("Ignoring error"))
        f_cpu, f_rss = fpdoc.median("cpu"), fpdoc.median("rss_kb")
        table.add("1", f"medium list ({len(corpus.files)} units; fpdoc parsed {len(corpus.files) - failed}), CPU",
                  seconds(c_cpu), "fpdoc " + seconds(f_cpu), f"{f_cpu / c_cpu:.1f}x less",
                  table.goal(f_cpu / c_cpu >= 40, ">= 40x less"))
        table.add("1", "medium list, peak memory", megabytes(c_rss), "fpdoc " + megabytes(f_rss),
                  f"{c_rss / f_rss:.2f}x" if c_rss >= f_rss else f"{f_rss / c_rss:.1f}x less")
    if floor is not None:
        l_cpu, l_rss, l_wall = floor.median("cpu"), floor.median("rss_kb"), floor.median("wall")
        inputs = floor_inputs[0]
        read = sum(os.path.getsize(p) for p in inputs) if inputs is not None else corpus.source_bytes
        what = (f"{len(inputs)} files read" if inputs is not None else "listed files read (no strace)")
        table.add("2", f"medium list vs I/O floor ({what}, {read / 1e6:.1f} MB; "
                       f"{len(pages)} files, {written / 1e6:.1f} MB written), CPU",
                  seconds(c_cpu), "floor " + seconds(l_cpu), f"{c_cpu / l_cpu:.2f}x",
                  table.goal(c_cpu / l_cpu <= 1.25, "<= 1.25x"))
        table.add("2", "medium list vs I/O floor, wall time", seconds(c_wall), "floor " + seconds(l_wall),
                  f"{c_wall / l_wall:.2f}x")
        table.add("2", "medium list vs I/O floor, peak memory", megabytes(c_rss), "floor " + megabytes(l_rss),
                  f"{c_rss / l_rss:.2f}x")
    if timings is not None:
        add_phase_rows(table, "2", "medium list", timings)


def part_extensions(args, tools, fpc_src, work, table):
    corpus = Corpus(fpc_src, os.path.join(CORPORA, "medium.txt"), work)
    options = " ".join(EXTENSION_OPTIONS)
    classic_out = os.path.join(corpus.work, "classic-out")
    extended_out = os.path.join(corpus.work, "extended-out")
    classic = Job("corvane medium, classic", corpus.corvane_argv(tools["corvane"], classic_out), corpus.work,
                  classic_out, os.path.join(corpus.work, "classic.log"))
    extended = Job("corvane medium, " + options, corpus.corvane_argv(tools["corvane"], extended_out) + EXTENSION_OPTIONS,
                   corpus.work, extended_out, os.path.join(corpus.work, "extended.log"))
    markdown_options = " ".join(MARKDOWN_OPTIONS)
    markdown_out = os.path.join(corpus.work, "markdown-out")
    markdown = Job("corvane medium, " + markdown_options,
                   corpus.corvane_argv(tools["corvane"], markdown_out) + MARKDOWN_OPTIONS, corpus.work, markdown_out,
                   os.path.join(corpus.work, "markdown.log"))
    records_out = os.path.join(corpus.work, "records-out")
    records = Job("corvane medium, --records", corpus.corvane_argv(tools["corvane"], records_out) + RECORDS_OPTIONS,
                  corpus.work, records_out, os.path.join(corpus.work, "records.log"))
    note(f"Part 5: medium list with {options}, with {markdown_options}, and with --records alone")
    run_side_by_side(tools["meter"], [classic, extended, markdown, records], args.runs)
    c_cpu, e_cpu, m_cpu = classic.median("cpu"), extended.median("cpu"), markdown.median("cpu")
    r_cpu = records.median("cpu")
    table.add("5", f"medium list with {options}, CPU", seconds(e_cpu), "classic " + seconds(c_cpu),
              f"{e_cpu / c_cpu:.2f}x", table.goal(e_cpu / c_cpu <= 1.15, "<= 1.15x"))
    table.add("5", f"medium list with {markdown_options}, CPU", seconds(m_cpu), "classic " + seconds(c_cpu),
              f"{m_cpu / c_cpu:.2f}x", table.goal(m_cpu / c_cpu <= 1.2, "<= 1.2x"))
    table.add("5", "medium list with --records, CPU", seconds(r_cpu), "classic " + seconds(c_cpu),
              f"{r_cpu / c_cpu:.2f}x", table.goal(r_cpu / c_cpu <= 1.1, "<= 1.1x"))
    # The model's cost on the classic run, counted in instructions (steadier
    # than CPU time): no more than 3% above the program before declarations
    # were typed and names resolved by scope.
    if shutil.which("valgrind") is None:
        table.add("5", "medium list, classic run, instructions", "skipped: valgrind missing")
        return
    counted_out = os.path.join(corpus.work, "callgrind-out")
    shutil.rmtree(counted_out, ignore_errors=True)
    os.makedirs(counted_out)
    log = os.path.join(corpus.work, "callgrind.log")
    with open(log, "w") as errors:
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                       + corpus.corvane_argv(tools["corvane"], counted_out), cwd=corpus.work,
                       stdout=subprocess.DEVNULL, stderr=errors, check=False)
    collected = re.search(r"Collected : (\d+)", open(log).read())
    if collected is None:
        table.add("5", "medium list, classic run, instructions", f"failed: see {log}")
        return
    instructions = int(collected.group(1))
    table.add("5", "medium list, classic run, instructions (callgrind)", f"{instructions / 1e6:.1f} M",
              f"before the typed model {INSTRUCTIONS_BEFORE_MODEL / 1e6:.1f} M",
              f"{instructions / INSTRUCTIONS_BEFORE_MODEL:.3f}x",
              table.goal(instructions <= INSTRUCTIONS_BEFORE_MODEL * 1.03, "<= 1.03x"))


def site_class_page(site):
    """The largest class page of a site: the one a reader waits for most."""
    with open(os.path.join(site, "site-nav.js"), encoding="ascii") as f:
        text = f.read()
    best, best_size = None, -1
    for unit in json.loads(text[len("CorvaneNav("):-len(");\n")])["units"]:
        for entry in unit[2:]:
            name, _, page = entry[1:].partition("|")
            page = page or name + ".html"
            size = os.path.getsize(os.path.join(site, page))
            if size > best_size:
                best, best_size = page, size
    return best


def part_site(args, tools, fpc_src, work, table):
    for list_name in ("medium", "large"):
        list_file = os.path.join(CORPORA, list_name + ".txt")
        if not os.path.isfile(list_file):
            table.add("8", f"{list_name} list, site", f"skipped: no unit lists in {CORPORA}")
            continue
        corpus = Corpus(fpc_src, list_file, work)
        classic_out = os.path.join(corpus.work, "classic-out")
        site_out = os.path.join(corpus.work, "site-out")
        classic = Job(f"corvane {list_name}, classic", corpus.corvane_argv(tools["corvane"], classic_out), corpus.work,
                      classic_out, os.path.join(corpus.work, "classic.log"))
        site = Job(f"corvane {list_name}, --site", corpus.corvane_argv(tools["corvane"], site_out) + ["--site"],
                   corpus.work, site_out, os.path.join(corpus.work, "site.log"))
        runs = args.runs if list_name == "medium" else max(1, args.runs // 2)
        note(f"Part 8: {list_name} list, classic and --site")
        run_side_by_side(tools["meter"], [classic, site], runs)
        if list_name == "medium":
            c_cpu, s_cpu = classic.median("cpu"), site.median("cpu")
            table.add("8", "medium list --site, CPU", seconds(s_cpu), "classic " + seconds(c_cpu), f"{s_cpu / c_cpu:.2f}x",
                      table.goal(s_cpu / c_cpu <= 1.5, "<= 1.5x"))
        else:
            c_wall, s_wall = classic.median("wall"), site.median("wall")
            table.add("8", "large list --site, wall time", seconds(s_wall), "classic " + seconds(c_wall),
                      f"{s_wall / c_wall:.2f}x", table.goal(s_wall / c_wall <= 1.5, "< 1.5x"))
        classic_files, site_files = output_listing(classic_out), output_listing(site_out)
        c_bytes, s_bytes = sum(size for _, size in classic_files), sum(size for _, size in site_files)
        table.add("8", f"{list_name} list, written", f"site {len(site_files)} files, {s_bytes / 1e6:.1f} MB",
                  f"classic {len(classic_files)} files, {c_bytes / 1e6:.1f} MB", f"{s_bytes / c_bytes:.2f}x")
        units = types = 0
        with open(os.path.join(site_out, "site-nav.js"), encoding="ascii") as f:
            text = f.read()
        for unit in json.loads(text[len("CorvaneNav("):-len(");\n")])["units"]:
            units += 1
            types += len(unit) - 2
        nav = os.path.getsize(os.path.join(site_out, "site-nav.js"))
        table.add("8", f"{list_name} list, sidebar data", f"{nav / (units + types):.1f} bytes per unit and type",
                  f"{units} units, {types} types", "", table.goal(nav / (units + types) < 40, "< 40 bytes"))
        if list_name == "medium":
            shared = [os.path.join(site_out, n) for n in ("site.css", "site.js")]
            plain = sum(os.path.getsize(p) for p in shared)
            packed = sum(len(gzip.compress(open(p, "rb").read(), 9)) for p in shared)
            table.add("8", "site.css + site.js", f"{plain / 1e3:.1f} kB, gzipped {packed / 1e3:.1f} kB", "", "",
                      table.goal(plain < 40000 and packed < 12000, "< 40 kB, < 12 kB gzipped"))
        elif shutil.which("chromium"):
            page = site_class_page(site_out)
            # The browser is timed once the pages just written are on disk:
            # the kernel writing hundreds of megabytes back meanwhile would
            # be timed with it.
            os.sync()
            timing = subprocess.run([sys.executable, os.path.join(HERE, "site_timing.py"), site_out, page],
                                    capture_output=True, text=True, check=False)
            found = dict(re.findall(r"^(first paint|slowest query): ([0-9.]+) ms$", timing.stdout, re.M))
            if len(found) == 2:
                paint, query = float(found["first paint"]), float(found["slowest query"])
                table.add("8", f"large list, first paint of {page} ({os.path.getsize(os.path.join(site_out, page)) / 1e3:.0f} kB)",
                          f"{paint:.0f} ms", "", "", table.goal(paint < 100, "< 100 ms"))
                table.add("8", "large list, slowest search query", f"{query:.1f} ms", "", "",
                          table.goal(query < 30, "< 30 ms"))
            else:
                table.add("8", "large list, first paint and search", "could not be measured: " + timing.stdout[-200:])


def pipeline_argv(json_path):
    return ["--warnings", "--coverage", "--json=" + json_path]


def part_pipeline(args, tools, fpc_src, work, table):
    medium = Corpus(fpc_src, os.path.join(CORPORA, "medium.txt"), work)
    classic_out = os.path.join(medium.work, "classic-out")
    pipeline_out = os.path.join(medium.work, "pipeline-out")
    classic = Job("corvane medium, classic", medium.corvane_argv(tools["corvane"], classic_out), medium.work,
                  classic_out, os.path.join(medium.work, "classic.log"))
    pipeline = Job("corvane medium, pipeline options",
                   medium.corvane_argv(tools["corvane"], pipeline_out)
                   + pipeline_argv(os.path.join(medium.work, "model.json")),
                   medium.work, pipeline_out, os.path.join(medium.work, "pipeline.log"))
    note("Part 6: medium list with --warnings --coverage --json")
    run_side_by_side(tools["meter"], [classic, pipeline], args.runs)
    c_cpu, p_cpu = classic.median("cpu"), pipeline.median("cpu")
    table.add("7", "medium list with --warnings --coverage --json, CPU", seconds(p_cpu), "classic " + seconds(c_cpu),
              f"{p_cpu / c_cpu:.2f}x", table.goal(p_cpu / c_cpu <= 1.3, "<= 1.3x"))

    if not os.path.isfile(os.path.join(CORPORA, "large.txt")):
        table.add("7", "large list with pipeline options", f"skipped: no unit lists in {CORPORA}")
        return
    large = Corpus(fpc_src, os.path.join(CORPORA, "large.txt"), work)
    out = os.path.join(large.work, "pipeline-out")
    json_path = os.path.join(large.work, "model.json")
    job = Job("corvane large, pipeline options", large.corvane_argv(tools["corvane"], out) + pipeline_argv(json_path),
              large.work, out, os.path.join(large.work, "pipeline.log"))
    note("Part 6: large list with --warnings --coverage --json")
    run_side_by_side(tools["meter"], [job], args.runs)
    rss = job.median("rss_kb")
    table.add("7", "large list with --warnings --coverage --json, peak memory", megabytes(rss),
              f"source {large.source_bytes / 1e6:.1f} MB", f"{rss * 1024 / large.source_bytes:.2f}x",
              table.goal(rss * 1024 < large.source_bytes, "< source size"))
    size = os.path.getsize(json_path)
    check = subprocess.run(["/usr/bin/python3", "-c", SCHEMA_CHECK, os.path.join(REPO, "schema", "corvane-model.schema.json"),
                            json_path], capture_output=True, text=True)
    if check.returncode == 77:
        table.add("7", f"large list JSON ({size / 1e6:.1f} MB) against the schema", "skipped: python3-jsonschema missing")
    else:
        table.add("7", f"large list JSON ({size / 1e6:.1f} MB) against the schema",
                  "valid" if check.returncode == 0 else "INVALID: " + check.stdout.strip()[:200], "", "",
                  table.goal(check.returncode == 0, "validates"))


# Validates a JSON model against the schema: exit 0 valid, 1 invalid (the
# first errors on standard output), 77 without the jsonschema module.
SCHEMA_CHECK = """
import json, sys
try:
    import jsonschema
except ImportError:
    sys.exit(77)
validator = jsonschema.Draft7Validator(json.load(open(sys.argv[1])))
errors = [e for _, e in zip(range(3), validator.iter_errors(json.load(open(sys.argv[2], encoding="utf-8"))))]
for error in errors:
    print(list(error.absolute_path)[:6], error.message[:120])
sys.exit(1 if errors else 0)
"""


def part_scaling(args, tools, work, table):
    n = args.n
    sizes = [n, 2 * n, 4 * n, 8 * n]
    directory = os.path.join(work, "generated")
    note(f"Part 3: generating {sizes[-1]} units")
    subprocess.run([sys.executable, os.path.join(HERE, "bench_gen.py"), str(sizes[-1]), directory], check=True)
    with open(os.path.join(directory, "units.txt"), encoding="utf-8") as f:
        names = f.read().split()
    jobs = []
    for size in sizes:
        list_path = os.path.join(directory, f"units-{size}.txt")
        with open(list_path, "w", encoding="utf-8") as f:
            f.write("\n".join(names[:size]) + "\n")
        out = os.path.join(work, f"generated-out-{size}")
        jobs.append(Job(f"corvane {size} units", [tools["corvane"], "-E" + out, "-S" + list_path], directory, out,
                        os.path.join(work, f"generated-{size}.log")))
    note("Part 3: scaling")
    run_side_by_side(tools["meter"], jobs, args.runs)
    base_cpu = jobs[0].median("cpu") / sizes[0]
    base_rss = jobs[0].median("rss_kb") / sizes[0]
    for size, job in zip(sizes, jobs):
        cpu = job.median("cpu") / size
        rss = job.median("rss_kb") / size
        last = size == sizes[-1]
        # Linear means no growth per unit: a figure below N's is the start-up
        # cost spread over more units, not a loss of linearity.
        table.add("3", f"generated, {size} units ({size // n}N): CPU per unit", f"{cpu * 1000:.3f} ms",
                  f"N: {base_cpu * 1000:.3f} ms" if size != n else "", f"{cpu / base_cpu:.2f}x",
                  table.goal(cpu / base_cpu <= 1.10, "8N <= 1.10x N") if last else "")
        table.add("3", f"generated, {size} units ({size // n}N): peak memory per unit", f"{rss:.1f} KB",
                  f"N: {base_rss:.1f} KB" if size != n else "", f"{rss / base_rss:.2f}x",
                  table.goal(rss / base_rss <= 1.10, "8N <= 1.10x N") if last else "")


def part_large(args, tools, fpc_src, work, table):
    corpus = Corpus(fpc_src, os.path.join(CORPORA, "large.txt"), work)
    out = os.path.join(corpus.work, "corvane-out")
    job = Job("corvane large", corpus.corvane_argv(tools["corvane"], out), corpus.work, out,
              os.path.join(corpus.work, "corvane.log"))
    timings = TimingsJob("corvane large --timings", corpus.corvane_argv(tools["corvane"], out + "-timings") + ["--timings"],
                         corpus.work, out + "-timings", os.path.join(corpus.work, "timings.log"))
    jobs = [job, timings]
    floor = None
    floor_inputs = None

    def after_warm_up(warmed, _):
        nonlocal floor, floor_inputs
        if warmed is job:
            floor, floor_inputs = floor_job(tools, job, out, corpus.work, "large", corpus.files)
            jobs.append(floor)

    note(f"Part 4: large list ({len(corpus.files)} units)")
    run_side_by_side(tools["meter"], jobs, args.runs, after_warm_up)
    pages = output_listing(out)
    html = sum(1 for name, _ in pages if name.endswith(".html"))
    written = sum(size for _, size in pages)
    rss = job.median("rss_kb")
    table.add("4", f"large list ({len(corpus.files)} units, {corpus.source_bytes / 1e6:.1f} MB), CPU / wall",
              f"{seconds(job.median('cpu'))} / {seconds(job.median('wall'))}")
    table.add("4", "large list, peak memory", megabytes(rss), f"source {corpus.source_bytes / 1e6:.1f} MB",
              f"{rss * 1024 / corpus.source_bytes:.2f}x", table.goal(rss * 1024 < corpus.source_bytes, "< source size"))
    table.add("4", "large list, written", f"{html} pages, {len(pages)} files, {written / 1e6:.1f} MB")
    if floor is not None:
        c_cpu, l_cpu = job.median("cpu"), floor.median("cpu")
        what = f"{len(floor_inputs)} files read" if floor_inputs is not None else "listed files read (no strace)"
        table.add("4", f"large list vs I/O floor ({what}), CPU", seconds(c_cpu), "floor " + seconds(l_cpu),
                  f"{c_cpu / l_cpu:.2f}x", table.goal(c_cpu / l_cpu <= 1.3, "<= 1.3x"))
    add_phase_rows(table, "4", "large list", timings)


def part_hostile(args, tools, work, table):
    """Every hostile input of tests/support/amplification.py (inputs of a
    megabyte or less shaped to make the output or the work grow faster than
    the input): each within 10 seconds, 500 MB of memory per MB of input
    (at least 500 MB) and 100 MB written, files and standard output."""
    sys.path.insert(0, os.path.join(REPO, "tests", "support"))
    import amplification
    for case in amplification.CASES:
        case_work = os.path.join(work, "hostile", case.__name__)
        source, output, args_of_case, source_bytes = amplification.prepare(case, case_work)
        log = os.path.join(case_work, "printed.txt")
        job = Job(f"corvane {case.__name__}", [tools["corvane"]] + args_of_case, source, output, log)
        note(f"Part 6: hostile input ({case.__name__})")
        run_side_by_side(tools["meter"], [job], args.runs)
        written = sum(size for _, size in output_listing(output)) if os.path.isdir(output) else 0
        written += os.path.getsize(log) if os.path.isfile(log) else 0
        wall = job.median("wall")
        rss = job.median("rss_kb") * 1024
        memory_bound = amplification.MAX_MEMORY_PER_MB * max(1.0, source_bytes / 1e6)
        met = wall <= amplification.MAX_SECONDS and rss <= memory_bound and written <= amplification.MAX_OUTPUT
        table.add("6", f"hostile input {case.__name__} ({source_bytes / 1e6:.2f} MB): wall / CPU, peak, written",
                  f"{seconds(wall)} / {seconds(job.median('cpu'))}, {rss / 1e6:.1f} MB, {written / 1e6:.1f} MB", "", "",
                  table.goal(met, f"<= {amplification.MAX_SECONDS} s, <= {memory_bound / 1e6:.0f} MB, <= 100 MB"))


def machine_description():
    model = "unknown"
    with open("/proc/cpuinfo", encoding="utf-8") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    memory = "unknown"
    with open("/proc/meminfo", encoding="utf-8") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                memory = f"{int(line.split()[1]) / 1024 / 1024:.1f} GiB"
    load = ", ".join(f"{x:.2f}" for x in os.getloadavg())
    return f"{os.cpu_count()} CPUs ({model}), {memory} memory, load average {load} at the start"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="the bench build directory")
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", "5")))
    parser.add_argument("--n", type=int, default=int(os.environ.get("BENCH_N", "500")))
    parser.add_argument("--only", default=os.environ.get("BENCH_ONLY", "1,2,3,4,5,6,7,8"))
    parser.add_argument("--keep", help="work in this directory and keep it")
    args = parser.parse_args()
    args.only = set(args.only.split(","))

    tools = {
        "corvane": os.path.abspath(os.path.join(args.build, "corvane")),
        "meter": os.path.abspath(os.path.join(args.build, "bench", "corvane_measure")),
        "floor": os.path.abspath(os.path.join(args.build, "bench", "corvane_io_floor")),
    }
    for path in tools.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"Not built: {path}")

    if args.keep:
        work = os.path.abspath(args.keep)
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    else:
        work = tempfile.mkdtemp(prefix="corvane-bench.")
    os.environ.setdefault("SOURCE_DATE_EPOCH", "0")
    table = Table()
    machine = machine_description()
    try:
        fpc_src = find_fpc_source()
        corpora_present = os.path.isfile(os.path.join(CORPORA, "medium.txt"))
        if {"1", "2"} & args.only:
            if fpc_src is None:
                table.add("1, 2", "medium list", "skipped: Free Pascal sources (fpc-source-3.2.2) are not installed")
            elif not corpora_present:
                table.add("1, 2", "medium list", f"skipped: no unit lists in {CORPORA}")
            else:
                part_medium(args, tools, fpc_src, work, table)
        if "3" in args.only:
            part_scaling(args, tools, work, table)
        if "4" in args.only:
            if fpc_src is None:
                table.add("4", "large list", "skipped: Free Pascal sources (fpc-source-3.2.2) are not installed")
            elif not os.path.isfile(os.path.join(CORPORA, "large.txt")):
                table.add("4", "large list", f"skipped: no unit lists in {CORPORA}")
            else:
                part_large(args, tools, fpc_src, work, table)
        if "5" in args.only:
            if fpc_src is None:
                table.add("5", "medium list with extensions", "skipped: Free Pascal sources (fpc-source-3.2.2) are not installed")
            elif not corpora_present:
                table.add("5", "medium list with extensions", f"skipped: no unit lists in {CORPORA}")
            else:
                part_extensions(args, tools, fpc_src, work, table)
        if "6" in args.only:
            part_hostile(args, tools, work, table)
        if "7" in args.only:
            if fpc_src is None:
                table.add("7", "pipeline options", "skipped: Free Pascal sources (fpc-source-3.2.2) are not installed")
            elif not corpora_present:
                table.add("7", "pipeline options", f"skipped: no unit lists in {CORPORA}")
            else:
                part_pipeline(args, tools, fpc_src, work, table)
        if "8" in args.only:
            if fpc_src is None:
                table.add("8", "site", "skipped: Free Pascal sources (fpc-source-3.2.2) are not installed")
            else:
                part_site(args, tools, fpc_src, work, table)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print(f"Machine: {machine}. Medians of {args.runs} runs after a warm-up; "
          f"CPU is user + system time, peak memory the maximum resident set.")
    table.print()
    met = sum(table.goals)
    print(f"Goals met: {met} of {len(table.goals)}.")


if __name__ == "__main__":
    main()
