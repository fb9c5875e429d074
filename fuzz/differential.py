#!/usr/bin/env python3
"""A differential run of two quillon binaries: shows that a reworked build behaves exactly as
the one before it, on valid and on broken Modelica.

  fuzz/differential.py --old OLD_QUILLON --new NEW_QUILLON [--count N] [--seed S] [--jobs J]
                       [--corpus DIR] [--keep DIR] [--time-limit SECONDS]
                       [--language both|default|3.6]

Inputs: the golden models (tests/golden/*.mo, tests/golden-3.6/*.mo), the kept fuzz findings
(fuzz/regressions/*) and a sample of the .mo files under the corpus folder (by default
../shared/corpus beside the repository when it exists; --corpus '' leaves it out). Each input is
used as it is and in N mutations (--count, default 20): a deleted, replaced or duplicated span of
a few bytes to a few lines, an inserted Modelica token, inserted or overwritten bytes (NUL, high
bytes, quotes, line breaks, ...), a truncation, or two or three of these at once. The corpus
sample and every mutation follow from --seed alone (default 1), so a run can be repeated.

Every source is translated by both binaries in both languages (no option, and --modelica=3.6;
--language default or 3.6 keeps one of them),
as `quillon [--modelica=3.6] NAME` with standard input closed, each binary in a fresh folder of
its own holding the source under the same NAME, so that messages naming paths are comparable.
Compared are the exit status, standard output and standard error, the document NAME.xml (its
bytes, or that there is none) and the names of the files left in the folder; when the document
was written, also status and streams of `quillon --to-modelica NAME.xml`, which prints the
Modelica text on standard output. A run longer than --time-limit (default 20 s) is killed and
counts as a difference of its own.

The report gives the number of inputs, sources, runs and differences. A difference is one source
in one language whose runs differ; each of the first 20 is printed with a short account of what
differed and kept under --keep DIR (by default a new temporary folder), as DIR/NNN/NAME with
DIR/NNN/difference.txt. Exit status: 0 without differences, 1 with any, 2 for a usage error.
Runs go in parallel on --jobs threads (default the number of processors, at most 8).
"""
import argparse
import concurrent.futures
import glob
import math
import os
import random
import shlex
import signal
import subprocess
import sys
import tempfile
import time
from typing import NamedTuple, Optional, Union

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_CORPUS = os.path.join(os.path.dirname(TOP), "shared", "corpus")
LANGUAGES = (("default", []), ("--modelica=3.6", ["--modelica=3.6"]))
CORPUS_SAMPLE = 30     # corpus files per run
SHOWN = 20             # differences printed and kept
WINDOW = 2             # lines shown of each side from the first differing line
LINE_WIDTH = 120       # bytes shown of one line
TIME_OUT = "time-out"

TOKENS = [
    # keywords of the default and of Modelica 3.6
    "algorithm", "and", "annotation", "block", "boundary", "break", "class", "connect",
    "connector", "constant", "constrainedby", "der", "discrete", "each", "else", "elseif",
    "elsewhen", "encapsulated", "end", "enumeration", "equation", "expandable", "extends",
    "external", "false", "final", "flow", "for", "function", "if", "import", "impure", "in",
    "initial", "inner", "input", "loop", "model", "not", "operator", "or", "outer", "output",
    "package", "parameter", "partial", "protected", "public", "pure", "record", "redeclare",
    "replaceable", "results", "return", "stream", "then", "true", "type", "unsigned_real",
    "when", "while", "within",
    # operators and punctuation
    "(", ")", "[", "]", "{", "}", "=", ":=", "+", "-", "*", "/", "^", ".+", ".-", ".*", "./",
    ".^", "==", "<>", "<", "<=", ">", ">=", ",", ";", ":", ".",
    # names, numbers, strings and comments
    "x", "a.b", "a.b[1].c", ".A.B", "Real", "Modelica.SIunits.Time", "_x1", "'q x'", "'a.b'",
    "0", "1", "1.5", "1.", ".5", "1e3", "1.e-3", "2E+10", '""', '"a"', '"\\"q\\""', '"\\n"',
    '"line\nbreak"', "// comment\n", "/* comment */", "/*", "*/", '"', "'", "\ufeff",
]
BYTES = [b"\x00", b"\x01", b"\x7f", b"\x80", b"\xa0", b"\xc3", b"\xc3\xa9", b"\xe2\x80",
         b"\xef\xbb\xbf", b"\xff", b'"', b"'", b"\\", b"\n", b"\r", b"\r\n", b"\t", b" "]


# --- Inputs ---------------------------------------------------------------------------------

class Input(NamedTuple):
    label: str   # where it comes from, for the report
    path: str


def repository_inputs():
    patterns = [("tests/golden", "*.mo"), ("tests/golden-3.6", "*.mo"), ("fuzz/regressions", "*")]
    return [Input(os.path.relpath(path, TOP), path)
            for folder, pattern in patterns
            for path in sorted(glob.glob(os.path.join(TOP, folder, pattern)))
            if os.path.isfile(path)]


def corpus_inputs(corpus, seed):
    """A sample of the corpus's .mo files that follows from the seed alone."""
    paths = []
    for folder, subfolders, files in os.walk(corpus):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
        paths += [os.path.join(folder, f) for f in sorted(files) if f.endswith(".mo")]
    paths.sort()
    sample = random.Random(f"{seed}:corpus").sample(paths, min(CORPUS_SAMPLE, len(paths)))
    return [Input("corpus/" + os.path.relpath(p, corpus), p) for p in sorted(sample)]


# --- Mutations ------------------------------------------------------------------------------
# Each takes the source and a random generator and returns the changed source and what changed.

def shown(data):
    text = repr(bytes(data))
    return text if len(text) <= 40 else text[:37] + "..."


def pick_position(rng, data):
    position = rng.randint(0, len(data))
    if rng.random() < 0.5:  # at a blank, where tokens begin and end
        blank = data.find(b" ", position)
        if blank >= 0:
            position = blank + rng.randint(0, 1)
    return position


def pick_span(rng, data):
    """A non-empty span of a few bytes or of one to four whole lines."""
    start = rng.randrange(len(data))
    if rng.random() < 0.5:
        return start, min(len(data), start + rng.randint(1, 16))
    start = data.rfind(b"\n", 0, start) + 1
    end = start
    for _ in range(rng.randint(1, 4)):
        line_end = data.find(b"\n", end)
        end = len(data) if line_end < 0 else line_end + 1
        if end == len(data):
            break
    return start, end


def odd_bytes(rng):
    """One to four bytes, mostly of those that lexers trip over."""
    return b"".join(rng.choice(BYTES) if rng.random() < 0.7 else bytes([rng.randrange(256)])
                    for _ in range(rng.randint(1, 4)))


def random_piece(rng, data):
    """A token, a few odd bytes, or a span of the source itself."""
    choice = rng.random()
    if choice < 0.5:
        token = rng.choice(TOKENS).encode("utf-8")
        return rng.choice([b"", b" "]) + token + rng.choice([b"", b" ", b"\n"])
    if choice < 0.8:
        return odd_bytes(rng)
    start, end = pick_span(rng, data)
    return data[start:end]


def delete_span(rng, data):
    start, end = pick_span(rng, data)
    return data[:start] + data[end:], f"deleted bytes {start}-{end}"


def insert_token(rng, data):
    position = pick_position(rng, data)
    token = rng.choice(TOKENS).encode("utf-8")
    token = rng.choice([b"", b" "]) + token + rng.choice([b"", b" "])
    return data[:position] + token + data[position:], f"inserted {shown(token)} at {position}"


def replace_span(rng, data):
    start, end = pick_span(rng, data)
    piece = random_piece(rng, data)
    return data[:start] + piece + data[end:], f"replaced bytes {start}-{end} by {shown(piece)}"


def insert_bytes(rng, data):
    position = pick_position(rng, data)
    piece = odd_bytes(rng)
    return data[:position] + piece + data[position:], f"inserted {shown(piece)} at {position}"


def overwrite_bytes(rng, data):
    position = rng.randrange(len(data))
    piece = odd_bytes(rng)
    changed = data[:position] + piece + data[position + len(piece):]
    return changed, f"overwrote bytes at {position} by {shown(piece)}"


def duplicate_span(rng, data):
    start, end = pick_span(rng, data)
    position = end if rng.random() < 0.5 else pick_position(rng, data)
    changed = data[:position] + data[start:end] + data[position:]
    return changed, f"copied bytes {start}-{end} to {position}"


def truncate(rng, data):
    length = rng.randrange(len(data))
    return data[:length], f"truncated to {length} bytes"


INSERTIONS = [insert_token, insert_bytes]
MUTATIONS = INSERTIONS + [delete_span, replace_span, overwrite_bytes, duplicate_span, truncate]


def mutate(data, seed, label, number):
    """Mutation NUMBER of an input: one edit mostly, sometimes two or three."""
    rng = random.Random(f"{seed}:{label}:{number}")
    notes = []
    for _ in range(rng.choice([1, 1, 1, 1, 2, 3])):
        data, note = rng.choice(MUTATIONS if data else INSERTIONS)(rng, data)
        notes.append(note)
    return data, "; ".join(notes)


# --- Running one binary ---------------------------------------------------------------------

class Run(NamedTuple):
    status: Union[int, str]   # exit status, minus the signal, or TIME_OUT
    stdout: bytes
    stderr: bytes


def run(argv, folder, time_limit):
    # A session of its own, so that a time-out kills whatever the program started too.
    with subprocess.Popen(argv, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, start_new_session=True) as process:
        try:
            stdout, stderr = process.communicate(timeout=time_limit)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            stdout, stderr = process.communicate()
            return Run(TIME_OUT, stdout, stderr)
    return Run(process.returncode, stdout, stderr)


class Outcome(NamedTuple):
    translation: Run
    document: Optional[bytes]        # None when none was written
    files: tuple                     # the names in the folder after the runs
    way_back: Optional[Run]          # None when there was no document to print
    runs: int


def translate(binary, folder, name, source, options, time_limit):
    """Translates SOURCE as NAME in the empty FOLDER and prints the document back."""
    with open(os.path.join(folder, name), "wb") as f:
        f.write(source)
    translation = run([binary, *options, name], folder, time_limit)
    document_path = os.path.join(folder, name + ".xml")
    document, way_back = None, None
    if os.path.isfile(document_path):
        with open(document_path, "rb") as f:
            document = f.read()
        way_back = run([binary, "--to-modelica", name + ".xml"], folder, time_limit)
    files = tuple(sorted(os.listdir(folder)))
    return Outcome(translation, document, files, way_back, 1 if way_back is None else 2)


# --- Comparing ------------------------------------------------------------------------------

def facts(outcome):
    """What is compared, by name."""
    found = {"status": outcome.translation.status, "standard output": outcome.translation.stdout,
             "standard error": outcome.translation.stderr, "document": outcome.document,
             "files in the folder": outcome.files}
    if outcome.way_back is not None:
        found.update({"--to-modelica status": outcome.way_back.status,
                      "--to-modelica standard output": outcome.way_back.stdout,
                      "--to-modelica standard error": outcome.way_back.stderr})
    return found


def first_mismatch(a, b):
    """The index of the first item in which two sequences differ."""
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))


def excerpt(line, start):
    """LINE_WIDTH bytes of a line from START on, as a Python literal."""
    text = repr(line[start:start + LINE_WIDTH])
    return ("..." if start > 0 else "") + text + ("..." if len(line) > start + LINE_WIDTH else "")


def first_difference(old, new):
    """The lines of both sides from the first one that differs; the first of them from a
    little before the first byte that differs."""
    old_lines, new_lines = old.splitlines(keepends=True), new.splitlines(keepends=True)
    line = first_mismatch(old_lines, new_lines)
    column = first_mismatch(*(lines[line] if line < len(lines) else b""
                              for lines in (old_lines, new_lines)))
    text = [f"first difference in line {line + 1}, column {column + 1} "
            f"(old {len(old)} bytes in {len(old_lines)} lines, "
            f"new {len(new)} bytes in {len(new_lines)} lines)"]
    for sign, lines in (("-", old_lines), ("+", new_lines)):
        shown_lines = lines[line:line + WINDOW]
        text += [f"{sign} {excerpt(l, max(0, column - LINE_WIDTH // 2) if i == 0 else 0)}"
                 for i, l in enumerate(shown_lines)]
    return text


def describe(name, old, new):
    if isinstance(old, bytes) and isinstance(new, bytes):
        return [f"{name} differs:"] + ["  " + l for l in first_difference(old, new)]

    def value(v):
        if v is None:
            return "not written"
        if isinstance(v, bytes):
            return f"written ({len(v)} bytes)"
        if isinstance(v, int) and v < 0:
            return f"killed by signal {-v}"
        return str(v)
    return [f"{name}: old {value(old)}, new {value(new)}"]


def compare(old, new):
    """An account of every fact that differs between two outcomes; a time-out always does.
    The way back of a document that only one side wrote goes unmentioned: the document's
    own line says it."""
    old_facts, new_facts = facts(old), facts(new)
    account = []
    for name in [name for name in old_facts if name in new_facts]:
        a, b = old_facts[name], new_facts[name]
        if a != b or (name.endswith("status") and TIME_OUT in (a, b)):
            account += describe(name, a, b)
    return account


# --- One source in both languages -----------------------------------------------------------

class Difference(NamedTuple):
    label: str
    mutation: str
    language: str
    name: str
    source: bytes
    account: list


class Check(NamedTuple):
    runs: int
    differences: list


def check_source(job):
    """Runs one source, an input or one of its mutations, through both binaries."""
    item, number, settings = job
    with open(item.path, "rb") as f:
        source = f.read()
    mutation = "as is"
    if number > 0:
        source, mutation = mutate(source, settings.seed, item.label, number)
    name = os.path.basename(item.path)
    runs, differences = 0, []
    for language, options in settings.languages:
        with tempfile.TemporaryDirectory(prefix="quillon-differential-") as scratch:
            outcomes = []
            for side, binary in (("old", settings.old), ("new", settings.new)):
                folder = os.path.join(scratch, side)
                os.mkdir(folder)
                outcomes.append(translate(binary, folder, name, source, options,
                                          settings.time_limit))
        runs += outcomes[0].runs + outcomes[1].runs
        account = compare(*outcomes)
        if account:
            label = item.label if number == 0 else f"{item.label}, mutation {number}"
            differences.append(Difference(label, mutation, language, name, source, account))
    return Check(runs, differences)


# --- Report ---------------------------------------------------------------------------------

def keep(difference, number, folder, settings):
    """Saves the source and its account as FOLDER/NNN/; returns that folder."""
    target = os.path.join(folder, f"{number:03d}")
    os.makedirs(target)
    with open(os.path.join(target, difference.name), "wb") as f:
        f.write(difference.source)
    options = [] if difference.language == "default" else [difference.language]
    with open(os.path.join(target, "difference.txt"), "w", encoding="utf-8") as f:
        f.write(f"{difference.label} ({difference.mutation}), {difference.language}\n")
        for side, binary in (("old", settings.old), ("new", settings.new)):
            translation = shlex.join([binary, *options, difference.name])
            way_back = shlex.join([binary, "--to-modelica", difference.name + ".xml"])
            f.write(f"{side}: cd {shlex.quote(target)} && {translation} </dev/null"
                    f" && {way_back}\n")
        f.write("\n".join(difference.account) + "\n")
    return target


def print_difference(difference, number, kept):
    print(f"difference {number}: {difference.label} ({difference.mutation}), "
          f"{difference.language}")
    for line in difference.account:
        print("  " + line)
    print(f"  kept in {kept}")


def report(differences, settings):
    folder = settings.keep or tempfile.mkdtemp(prefix="quillon-differential-kept-")
    for number, difference in enumerate(differences[:SHOWN], 1):
        print_difference(difference, number, keep(difference, number, folder, settings))
    if len(differences) > SHOWN:
        print(f"... and {len(differences) - SHOWN} more differences, not shown or kept")
    return folder


# --- Command line ---------------------------------------------------------------------------

class Settings(NamedTuple):
    old: str
    new: str
    seed: str
    time_limit: float
    keep: Optional[str]
    languages: tuple


def usage_error(parser, message):
    parser.print_usage(sys.stderr)
    print(f"{parser.prog}: error: {message}", file=sys.stderr)
    sys.exit(2)


def executable(parser, path, option):
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        usage_error(parser, f"{option} {path}: not an executable file")
    return os.path.abspath(path)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="differential.py", description=__doc__,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--old", required=True, metavar="OLD_QUILLON")
    parser.add_argument("--new", required=True, metavar="NEW_QUILLON")
    parser.add_argument("--count", type=int, default=20, metavar="N",
                        help="mutations of each input (default 20)")
    parser.add_argument("--seed", default="1", metavar="S", help="default 1")
    parser.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 8), metavar="J",
                        help="parallel runs (default the number of processors, at most 8)")
    parser.add_argument("--corpus", metavar="DIR",
                        help="sample corpus .mo files from DIR ('' for none; by default "
                             "../shared/corpus beside the repository when it exists)")
    parser.add_argument("--keep", metavar="DIR",
                        help="empty or new folder for the differing sources")
    parser.add_argument("--time-limit", type=float, default=20.0, metavar="SECONDS",
                        help="per run (default 20)")
    parser.add_argument("--language", choices=("both", "default", "3.6"), default="both",
                        help="the languages to run in (default both): a change meant for one "
                             "language is checked to leave the other alone")
    args = parser.parse_args(argv)
    for option, value, least in (("--count", args.count, 0), ("--jobs", args.jobs, 1)):
        if value < least:
            usage_error(parser, f"{option} {value}: must be at least {least}")
    if not (math.isfinite(args.time_limit) and args.time_limit > 0):
        usage_error(parser, f"--time-limit {args.time_limit}: must be a number above 0")
    if args.corpus and not os.path.isdir(args.corpus):
        usage_error(parser, f"--corpus {args.corpus}: not a folder")
    if args.keep and os.path.exists(args.keep) and (
            not os.path.isdir(args.keep) or os.listdir(args.keep)):
        usage_error(parser, f"--keep {args.keep}: exists and is not an empty folder")
    args.old = executable(parser, args.old, "--old")
    args.new = executable(parser, args.new, "--new")
    return args


def choose_corpus(option):
    if option is not None:
        return option or None
    if os.path.isdir(DEFAULT_CORPUS):
        return DEFAULT_CORPUS
    print(f"corpus: none sampled, {DEFAULT_CORPUS} does not exist")
    return None


def run_all(jobs, workers):
    runs, differences = 0, []
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        try:
            for check in pool.map(check_source, jobs):
                runs += check.runs
                differences += check.differences
        except KeyboardInterrupt:
            pool.shutdown(wait=False, cancel_futures=True)
            raise
    return runs, differences


def main(argv):
    args = parse_arguments(argv)
    languages = tuple(entry for entry in LANGUAGES
                      if args.language == "both" or entry[0].endswith(args.language))
    settings = Settings(args.old, args.new, args.seed, args.time_limit, args.keep, languages)
    print(f"old: {settings.old}\nnew: {settings.new}")
    corpus = choose_corpus(args.corpus)
    inputs = repository_inputs()
    sampled = corpus_inputs(corpus, args.seed) if corpus else []
    jobs = [(item, number, settings)
            for item in inputs + sampled for number in range(args.count + 1)]
    print(f"inputs: {len(inputs) + len(sampled)} ({len(inputs)} of the repository"
          + (f", {len(sampled)} of {corpus}" if corpus else "")
          + f"), each as is and in {args.count} mutations (seed {args.seed})", flush=True)
    started = time.monotonic()
    try:
        runs, differences = run_all(jobs, args.jobs)
    except KeyboardInterrupt:
        print("interrupted", file=sys.stderr)
        return 130
    folder = report(differences, settings) if differences else None
    print(f"sources: {len(jobs)}, runs: {runs}, {time.monotonic() - started:.1f} s")
    print(f"differences: {len(differences)}" + (f", kept in {folder}" if folder else ""))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
