#!/usr/bin/env bash
# Measures quillon's wall time and peak memory on a few inputs, next to the time
# `xmllint --huge --format` takes over quillon's own output, and prints a Markdown table.
#   bench/run.sh                       build a release binary and measure it
#   QUILLON=path/to/quillon bench/run.sh   measure that binary instead (no build)
# Environment: RUNS (runs per small input, default 7), RUNS_LARGE (runs for the two large
# generated inputs, default 3), CORPUS (default: ../shared/corpus beside the repo),
# ONLY=source to measure the way back with --source (i) alone, ONLY=library to measure how
# library runs scale (j) alone, FIGURES (the folder of the
# SVG figures, default bench/figures).
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and in numbers

repo=$(cd "$(dirname "$0")/.." && pwd)
corpus=${CORPUS:-$repo/../shared/corpus}
runs=${RUNS:-7}
runs_large=${RUNS_LARGE:-3}

# The script only checks for its tools; installing them is left to the user.
check_tools() {
  local missing=() tool package
  local tools=("xmllint:libxml2-utils" "/usr/bin/time:time" "python3:python3"
               "gnuplot:gnuplot-nox")
  [ -z "${QUILLON:-}" ] && tools+=("cmake:cmake" "ninja:ninja-build")
  for entry in "${tools[@]}"; do
    tool=${entry%%:*}
    package=${entry#*:}
    command -v "$tool" >/dev/null 2>&1 || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}
check_tools

if [ -n "${QUILLON:-}" ]; then
  quillon=$(realpath "$QUILLON")
  [ -x "$quillon" ] || { echo "QUILLON=$QUILLON is not an executable" >&2; exit 1; }
else
  cmake -S "$repo" -B "$repo/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$repo/build-release" --target quillon quillon-to-modelica >/dev/null
  quillon=$repo/build-release/driver/quillon
fi
[ -d "$corpus" ] || { echo "No corpus folder at $corpus (set CORPUS=)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
results=$scratch/results.tsv
mode_results=$scratch/mode-results.tsv
source_results=$scratch/source-results.tsv
started=$EPOCHREALTIME
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

log() { echo "$*" >&2; }

# timed COMMAND...: runs it under /usr/bin/time, sets elapsed_us and peak_kib, and
# stops the whole script with the command's messages if it fails.
timed() {
  local t0=$EPOCHREALTIME status=0
  /usr/bin/time -f %M -o "$scratch/mem" "$@" </dev/null >/dev/null 2>"$scratch/err" || status=$?
  local t1=$EPOCHREALTIME
  if [ "$status" -ne 0 ]; then
    log "failed (exit $status): $*"
    cat "$scratch/err" >&2
    exit 1
  fi
  elapsed_us=$(( ${t1/./} - ${t0/./} ))
  peak_kib=$(tail -n 1 "$scratch/mem")
}

# A stub that makes the flushes (fsync, and syncfs, which a library run uses) no-ops
# when preloaded, for the measurements that compare the two languages (both write alike;
# the time a disk takes to flush would only add noise) and for (h) and (j). Empty when
# there is no C compiler.
no_fsync=""
printf '%s\n' 'int fsync(int fd) { (void)fd; return 0; }' \
  'int syncfs(int fd) { (void)fd; return 0; }' >"$scratch/no-fsync.c"
cc -shared -fPIC -o "$scratch/no-fsync.so" "$scratch/no-fsync.c" 2>/dev/null &&
  no_fsync=$scratch/no-fsync.so

# Waits, at most a minute, until the processors have been idle for half a second: on a
# shared machine, so that a round of runs does not begin in another program's burst.
wait_for_quiet() {
  local deadline=$(( SECONDS + 60 )) cpu user nice system idle rest total1 idle1 total2 idle2
  while (( SECONDS < deadline )); do
    read -r cpu user nice system idle rest </proc/stat
    total1=$(( user + nice + system + idle )) idle1=$idle
    sleep 0.5
    read -r cpu user nice system idle rest </proc/stat
    total2=$(( user + nice + system + idle )) idle2=$idle
    (( 100 * (idle2 - idle1) >= 90 * (total2 - total1) )) && return 0
  done
  log "the machine stayed busy; measuring all the same"
}

# (j) how library runs scale: the whole corpus with --all on 1, 2, 4, 8 and all
# processors, output on the scratch folder's disk, each run durable and then with fsync a
# no-op, RUNS rounds in alternation, each round once the machine is quiet; medians.
# ONLY=library measures this table alone.
library_scaling() {
  local out=$scratch/library-out jobs variant preload i t0 t1
  local scaling_results=$scratch/scaling-results.tsv
  local load_start
  load_start=$(cut -d' ' -f1-3 /proc/loadavg)
  for ((i = 0; i < runs; i++)); do
    wait_for_quiet
    for jobs in 1 2 4 8 "$(nproc)"; do
      for variant in durable without; do
        preload=""
        [ "$variant" = without ] && preload=$no_fsync
        rm -rf "$out"
        sync
        t0=$EPOCHREALTIME
        LD_PRELOAD=$preload "$quillon" --all --quiet --jobs "$jobs" --output-dir "$out" "$corpus" \
          </dev/null >/dev/null 2>&1 || true
        t1=$EPOCHREALTIME
        printf '%s\t%s\t%s\n' "$jobs" "$variant" "$(( ${t1/./} - ${t0/./} ))" >>"$scaling_results"
      done
    done
    log "measured (j), round $((i + 1)) of $runs"
  done
  python3 - "$scaling_results" "$load_start" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import collections
import statistics
import sys

times = collections.defaultdict(list)
for line in open(sys.argv[1]):
    jobs, variant, us = line.split()
    times[(int(jobs), variant)].append(int(us) / 1e6)
jobs = sorted({j for j, _ in times})
median = {key: statistics.median(value) for key, value in times.items()}
print("| (j) --all, whole corpus | durable | flushes no-ops | durable ÷ no-op | --jobs 1 ÷ this, durable | --jobs 1 ÷ this, no-op |")
print("|---|---:|---:|---:|---:|---:|")
for j in jobs:
    d, n = median[(j, "durable")], median[(j, "without")]
    print(f"| --jobs {j} | {d:.3f} s | {n:.3f} s | {d / n:.2f} | "
          f"{median[(jobs[0], 'durable')] / d:.2f} | {median[(jobs[0], 'without')] / n:.2f} |")
print(f"\nMedians of {len(times[(jobs[0], 'durable')])} runs each; load average before "
      f"{sys.argv[2]}, after {sys.argv[3]}.")
PY
}
if [ "${ONLY:-}" = library ]; then
  [ -n "$no_fsync" ] || { log "no C compiler for the fsync stub"; exit 1; }
  library_scaling
  exit 0
fi

# measure_mode LABEL SOURCE RUNS: alternates runs of the default and of --modelica=3.6.
measure_mode() {
  local label=$1 source=$2 n=$3 i d_times=() m_times=()
  log "measuring $label in both languages, runs: $n"
  for ((i = 0; i < n; i++)); do
    timed env LD_PRELOAD="$no_fsync" "$quillon" "$source"
    d_times+=("$elapsed_us")
    timed env LD_PRELOAD="$no_fsync" "$quillon" --modelica=3.6 "$source"
    m_times+=("$elapsed_us")
  done
  local IFS=,
  printf '%s\t%s\t%s\n' "$label" "${d_times[*]}" "${m_times[*]}" >>"$mode_results"
}

# measure LABEL SOURCE RUNS: alternates quillon runs and xmllint runs over its output.
measure() {
  local label=$1 source=$2 n=$3 i q_times=() x_times=() peak=0
  log "measuring $label, runs: $n"
  for ((i = 0; i < n; i++)); do
    timed "$quillon" "$source"
    q_times+=("$elapsed_us")
    (( peak_kib > peak )) && peak=$peak_kib
    timed xmllint --huge --format "$source.xml"
    x_times+=("$elapsed_us")
  done
  local IFS=,
  printf '%s\t%s\t%s\t%s\t%s\n' "$label" "$(stat -c %s "$source")" "${q_times[*]}" \
    "$peak" "${x_times[*]}" >>"$results"
}

# (i) the way back with --source, against translating the source, alternating: the
# file's own document as written, the same document without the indentation between its
# tags (as an XML tool may write it), and the document with one number changed. fsync is
# a no-op for all, as in (f).
measure_source() {
  local source=$1 n=$2 label=$3 i translate=() own=() rewritten=() edited=() printed=()
  local doc=$scratch/i/doc.xml
  "$quillon" -o "$doc" "$source" </dev/null >/dev/null
  sed -e ':a' -e 'N' -e '$!ba' -e 's/>\n *</></g' "$doc" >"$scratch/i/rewritten.xml"
  sed '0,/value="33520.0237"/s//value="33520.0238"/' "$doc" >"$scratch/i/edited.xml"
  log "measuring (i) $label, runs: $n"
  for ((i = 0; i < n; i++)); do
    timed env LD_PRELOAD="$no_fsync" "$quillon" -o "$scratch/i/t.xml" "$source"
    translate+=("$elapsed_us")
    timed env LD_PRELOAD="$no_fsync" "$quillon" --to-modelica -o "$scratch/i/p.mo" "$doc"
    printed+=("$elapsed_us")
    timed env LD_PRELOAD="$no_fsync" "$quillon" --to-modelica --source "$source" \
      -o "$scratch/i/o.mo" "$doc"
    own+=("$elapsed_us")
    timed env LD_PRELOAD="$no_fsync" "$quillon" --to-modelica --source "$source" \
      -o "$scratch/i/r.mo" "$scratch/i/rewritten.xml"
    rewritten+=("$elapsed_us")
    timed env LD_PRELOAD="$no_fsync" "$quillon" --to-modelica --source "$source" \
      -o "$scratch/i/e.mo" "$scratch/i/edited.xml"
    edited+=("$elapsed_us")
  done
  cmp -s "$scratch/i/o.mo" "$source" && cmp -s "$scratch/i/r.mo" "$source" ||
    { log "(i): --source did not give the source back"; exit 1; }
  local IFS=,
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "${translate[*]}" "${printed[*]}" "${own[*]}" \
    "${rewritten[*]}" "${edited[*]}" >>"$source_results"
}
mkdir "$scratch/i"
cp "$corpus/msl-2.2.2/Modelica/Media/IdealGases/Common/SingleGasesData.mo" "$scratch/i/"
measure_source "$scratch/i/SingleGasesData.mo" $(( runs * 3 )) "SingleGasesData.mo"

# The table of (i); printed at the end, or alone with ONLY=source.
source_table() {
  python3 - "$source_results" <<'EOF'
import statistics
import sys

def duration(us):
    return f"{us / 1e3:.0f} ms" if us >= 1e4 else f"{us / 1e3:.1f} ms"

names = ["translating the source", "--to-modelica (no --source)", "--source, its own document",
         "--source, the document rewritten by an XML tool", "--source, one number edited"]
print("| (i) the way back, SingleGasesData.mo | time | ÷ translating the source |")
print("|---|---:|---:|")
for line in open(sys.argv[1], encoding="utf-8"):
    label, *columns = line.rstrip("\n").split("\t")
    runs = [[int(t) for t in column.split(",")] for column in columns]
    for name, times in zip(names, runs):
        # The median of the ratios of runs made one right after the other.
        ratio = statistics.median(b / a for a, b in zip(runs[0], times))
        print(f"| {name} | {duration(statistics.median(times))} | {ratio:.2f} |")
EOF
}
if [ "${ONLY:-}" = source ]; then
  source_table
  exit 0
fi

# (a) a large real file: packed records of gas data.
gases=$corpus/msl-2.2.2/Modelica/Media/IdealGases/Common/SingleGasesData.mo
mkdir "$scratch/a"
cp "$gases" "$scratch/a/SingleGasesData.mo"

# (b) 40 copies of it, each in a package of its own. The file opens with a within
# clause, which may only stand at the top of a file, so each copy drops it.
mkdir "$scratch/b"
for ((i = 1; i <= 40; i++)); do
  echo "package P$i"
  grep -v '^within ' "$gases"
  echo "end P$i;"
done >"$scratch/b/Gases40.mo"

# (c) a flattened model: 100,000 declarations and 300,000 equations.
mkdir "$scratch/c"
python3 - "$scratch/c/Flat.mo" <<'EOF'
import random
import sys

rng = random.Random(2005)
n = 25000  # variables of each of the four kinds

def num():
    return f"{rng.uniform(-10, 10):.4f}"

def coefficient():
    return f"{rng.uniform(0.1, 10):.4f}e-2"

def pick(prefix):
    return f"{prefix}{rng.randint(1, n)}"

shapes = [
    lambda x, y, p, z: f"der({x}) = -0.5*{x} + 2*{pick('x')};",
    lambda x, y, p, z: f"{y} = sin(time) * {x} + 1.0e-3;",
    lambda x, y, p, z: f"{y} = if {x} > 0 then {x} else -{x};",
    lambda x, y, p, z: f"{z} = {p} * ({x} - {pick('y')}) / (1 + {x}^2);",
    lambda x, y, p, z: f"0 = exp(-{z}) - cos({num()}*time + {p});",
    lambda x, y, p, z: f"{y} = noEvent(if {z} < 0.0 then 0 else sqrt({z}));",
    lambda x, y, p, z: f"{z} = max({x}, min({y}, {num()})) + abs({p});",
    lambda x, y, p, z: f"der({x}) = {p}*({pick('x')} - {x}) - {coefficient()}*{y};",
]

with open(sys.argv[1], "w") as out:
    out.write('model Flat "generated flat model"\n')
    for i in range(1, n + 1):
        out.write(f"  Real x{i}(start = {num()});\n")
        out.write(f"  Real y{i};\n")
        out.write(f"  parameter Real p{i} = {num()};\n")
        out.write(f'  Real z{i}(start = {num()}, fixed = true) "auxiliary {i}";\n')
    out.write("equation\n")
    for k in range(300000):
        i = k % n + 1
        out.write("  " + shapes[k % len(shapes)](f"x{i}", f"y{i}", f"p{i}", f"z{i}") + "\n")
    out.write("end Flat;\n")
EOF

# (d) the smallest model: start-up cost.
mkdir "$scratch/d"
echo 'model M Real x; equation x = 1; end M;' >"$scratch/d/M.mo"

# (k) against a flushed copy of quillon's own output: the same bytes written and flushed
# by dd (conv=fsync), in alternation with quillon's runs.
copy_results=$scratch/copy-results.tsv
measure_copy() {
  local label=$1 source=$2 n=$3 i q_times=() c_times=() peak=0
  log "measuring (k) $label against a flushed copy, runs: $n"
  "$quillon" "$source" </dev/null >/dev/null
  for ((i = 0; i < n; i++)); do
    timed "$quillon" "$source"
    q_times+=("$elapsed_us")
    (( peak_kib > peak )) && peak=$peak_kib
    timed dd if="$source.xml" of="$source.copy" bs=1M conv=fsync
    c_times+=("$elapsed_us")
  done
  rm -f "$source.copy"
  local IFS=,
  printf '%s\t%s\t%s\t%s\n' "$label" "${q_times[*]}" "${c_times[*]}" "$peak" >>"$copy_results"
}
measure_copy "(a) SingleGasesData.mo" "$scratch/a/SingleGasesData.mo" $(( runs * 3 ))
measure_copy "(b) 40 × SingleGasesData.mo" "$scratch/b/Gases40.mo" $(( runs_large * 3 ))

measure "(a) SingleGasesData.mo" "$scratch/a/SingleGasesData.mo" "$runs"
measure "(b) 40 × SingleGasesData.mo" "$scratch/b/Gases40.mo" "$runs_large"
measure "(c) flat model, 300k equations" "$scratch/c/Flat.mo" "$runs_large"
measure "(d) one-line model" "$scratch/d/M.mo" "$runs"

# (f) the same inputs read with --modelica=3.6, against the default.
measure_mode "(a) SingleGasesData.mo" "$scratch/a/SingleGasesData.mo" $(( runs * 3 ))
measure_mode "(b) 40 × SingleGasesData.mo" "$scratch/b/Gases40.mo" "$runs_large"
measure_mode "(c) flat model, 300k equations" "$scratch/c/Flat.mo" "$runs_large"
measure_mode "(d) one-line model" "$scratch/d/M.mo" $(( runs * 3 ))

# (e) every file of the corpus, one process each, failures included.
log "measuring (e) the whole corpus, one process per file"
cp -r "$corpus" "$scratch/corpus"
find "$scratch/corpus" -name '*.mo' | sort >"$scratch/sources"
touch "$scratch/failed" "$scratch/xmllint-failed"
t0=$EPOCHREALTIME
/usr/bin/time -f %M -o "$scratch/mem" bash -c '
  while IFS= read -r f; do
    "$1" "$f" </dev/null >/dev/null 2>&1 || echo "$f" >>"$2"
  done' _ "$quillon" "$scratch/failed" <"$scratch/sources"
t1=$EPOCHREALTIME
q_total=$(( ${t1/./} - ${t0/./} ))
e_peak=$(tail -n 1 "$scratch/mem")
find "$scratch/corpus" -name '*.mo.xml' | sort >"$scratch/outputs"
t0=$EPOCHREALTIME
bash -c '
  while IFS= read -r f; do
    xmllint --huge --format "$f" >/dev/null 2>&1 || echo "$f" >>"$1"
  done' _ "$scratch/xmllint-failed" <"$scratch/outputs"
t1=$EPOCHREALTIME
x_total=$(( ${t1/./} - ${t0/./} ))
files=$(wc -l <"$scratch/sources")
failed=$(wc -l <"$scratch/failed")
x_failed=$(wc -l <"$scratch/xmllint-failed")
e_size=$(xargs -d '\n' cat <"$scratch/sources" | wc -c)
printf '%s\t%s\t%s\t%s\t%s\n' "(e) corpus, $files files ($failed fail)" "$e_size" "$q_total" \
  "$e_peak" "$x_total" >>"$results"
[ "$x_failed" -gt 0 ] && log "xmllint rejected $x_failed of quillon's outputs"

# (g) the library run: the whole corpus with --all on 1, 2, 4, 8 and all processors,
# against one process per file in sequence ((e)) and through xargs -P with as many jobs.
library_results=$scratch/library-results.tsv
library_run() {  # library_run LABEL JOBS COMMAND...: one timed pass, written to the table
  local label=$1 jobs=$2
  shift 2
  log "measuring (g) $label, jobs: $jobs"
  local t0=$EPOCHREALTIME
  "$@" </dev/null >/dev/null 2>&1 || true
  local t1=$EPOCHREALTIME
  printf '%s\t%s\t%s\n' "$label" "$jobs" "$(( ${t1/./} - ${t0/./} ))" >>"$library_results"
}
processors=$(nproc)
for jobs in 1 2 4 8 "$processors"; do
  rm -rf "$scratch/out"
  library_run "--all" "$jobs" "$quillon" --all --jobs "$jobs" --quiet --output-dir "$scratch/out" \
    "$scratch/corpus"
done
for jobs in 2 4 8 "$processors"; do
  find "$scratch/corpus" -name '*.mo.xml' -delete
  library_run "xargs -P" "$jobs" sh -c 'find "$1" -name "*.mo" -print0 |
    xargs -0 -P "$2" -n 1 "$3" >/dev/null 2>&1' _ "$scratch/corpus" "$jobs" "$quillon"
done

# (h) what writing durably costs: the flushes (a batch at a time with --all, of each
# document and its folder in a single run), against the same runs with fsync made a no-op
# for the measurement (a preloaded stub).
durable_results=$scratch/durable-results.tsv
if [ -n "$no_fsync" ]; then
  for variant in durable without; do
    preload=""
    [ "$variant" = without ] && preload=$no_fsync
    log "measuring (h) $variant"
    rm -rf "$scratch/out"
    t0=$EPOCHREALTIME
    LD_PRELOAD=$preload "$quillon" --all --quiet --output-dir "$scratch/out" "$scratch/corpus" \
      </dev/null >/dev/null 2>&1 || true
    t1=$EPOCHREALTIME
    all_us=$(( ${t1/./} - ${t0/./} ))
    times=()
    for ((i = 0; i < runs; i++)); do
      t0=$EPOCHREALTIME
      LD_PRELOAD=$preload "$quillon" "$scratch/d/M.mo" </dev/null >/dev/null 2>&1
      t1=$EPOCHREALTIME
      times+=("$(( ${t1/./} - ${t0/./} ))")
    done
    (IFS=,; printf '%s\t%s\t%s\n' "$variant" "$all_us" "${times[*]}") >>"$durable_results"
  done
else
  log "no C compiler for the fsync stub: (h) left out"
fi

cpu=$(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
ram_gib=$(awk '/MemTotal/ {printf "%.1f", $2 / 1048576}' /proc/meminfo)
machine="Machine: $cpu, $(nproc) cores, $ram_gib GiB RAM, Linux $(uname -r), $(date -u '+%Y-%m-%d %H:%M UTC')"
machine+="; load average before $load_before, after $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$results" "$mode_results" "$runs" "$runs_large" "$machine" "$library_results" \
  "$durable_results" "$copy_results" <<'EOF'
import os
import statistics
import sys

path, mode_path, runs, runs_large, machine, library_path, durable_path, copy_path = sys.argv[1:]

def size(n):
    return f"{n / 1e6:.2f} MB" if n >= 10000 else f"{n} B"

def duration(us):
    if us >= 1e6:
        return f"{us / 1e6:.2f} s"
    return f"{us / 1e3:.0f} ms" if us >= 1e4 else f"{us / 1e3:.1f} ms"

def memory(kib):
    n = kib * 1024
    return f"{n / 1e9:.2f} GB" if n >= 1e9 else f"{n / 1e6:.1f} MB"

print("| input | size | quillon time | quillon peak memory | xmllint --format time "
      "| ratio | memory ÷ input | time per MB |")
print("|---|---:|---:|---:|---:|---:|---:|---:|")
for line in open(path, encoding="utf-8"):
    label, nbytes, q, peak, x = line.rstrip("\n").split("\t")
    nbytes, peak = int(nbytes), int(peak)
    q = statistics.median(int(t) for t in q.split(","))
    x = statistics.median(int(t) for t in x.split(","))
    whole_corpus = label.startswith("(e)")
    ratio = f"{q / x:.2f}" if x > 0 else "—"
    per_input = "—" if whole_corpus else f"{peak * 1024 / nbytes:,.0f}×"
    print(f"| {label} | {size(nbytes)} | {duration(q)} | {memory(peak)} | {duration(x)} "
          f"| {ratio} | {per_input} | {duration(q / (nbytes / 1e6))} |")
print()
print(f"Times are medians of {runs} runs ({runs_large} for (b) and (c)); (e) is one "
      "sequential pass, its memory the largest of any one process. MB = 10^6 bytes.")
print()
print("| input (k) | quillon time | flushed copy of its output (dd conv=fsync) | ratio "
      "| quillon peak memory |")
print("|---|---:|---:|---:|---:|")
for line in open(copy_path, encoding="utf-8"):
    label, q, c, peak = line.rstrip("\n").split("\t")
    q = [int(t) for t in q.split(",")]
    c = [int(t) for t in c.split(",")]
    # The median of the ratios of runs made one right after the other.
    ratio = statistics.median(a / b for a, b in zip(q, c))
    print(f"| {label} | {duration(statistics.median(q))} | {duration(statistics.median(c))} "
          f"| {ratio:.2f} | {memory(int(peak))} |")
print()
print("| input (f) | default | --modelica=3.6 | ratio |")
print("|---|---:|---:|---:|")
for line in open(mode_path, encoding="utf-8"):
    label, d, m = line.rstrip("\n").split("\t")
    d = [int(t) for t in d.split(",")]
    m = [int(t) for t in m.split(",")]
    # The ratio of each pair of runs, one right after the other, then their median: a
    # drift of the machine's speed moves both runs of a pair alike.
    ratio = statistics.median(b / a for a, b in zip(d, m))
    print(f"| {label} | {duration(statistics.median(d))} | {duration(statistics.median(m))} "
          f"| {ratio:.2f} |")
sequential = None
for line in open(path, encoding="utf-8"):
    label, _, q, _, _ = line.rstrip("\n").split("\t")
    if label.startswith("(e)"):
        sequential = int(q)
print()
print("| (g) the whole corpus | jobs | time | one process per file ÷ this | --all --jobs 1 ÷ this |")
print("|---|---:|---:|---:|---:|")
one_job = None
for line in open(library_path, encoding="utf-8"):
    label, jobs, us = line.rstrip("\n").split("\t")
    us = int(us)
    if label == "--all" and jobs == "1":
        one_job = us
    speedup = f"{one_job / us:.2f}" if one_job else "—"
    print(f"| {label} | {jobs} | {duration(us)} | {sequential / us:.2f} | {speedup} |")
if os.path.exists(durable_path):
    rows = [line.rstrip("\n").split("\t") for line in open(durable_path, encoding="utf-8")]
    print()
    print("| (h) writing durably | whole corpus, --all | (d), one process |")
    print("|---|---:|---:|")
    for variant, all_us, single in rows:
        single_us = statistics.median(int(t) for t in single.split(","))
        name = "durable (--all: a batch at a time)" if variant == "durable" else "flushes no-ops"
        print(f"| {name} | {duration(int(all_us))} | {duration(single_us)} |")
print()
print(machine)
EOF
echo
source_table

# The figures: time against jobs (g), and time per MB against input size.
figures=${FIGURES:-$repo/bench/figures}
mkdir -p "$figures"
awk -F'\t' '$1 == "--all" { print $2, $3 / 1e6 }' "$library_results" >"$scratch/all.dat"
awk -F'\t' '$1 == "xargs -P" { print $2, $3 / 1e6 }' "$library_results" >"$scratch/xargs.dat"
python3 - "$results" >"$scratch/size.dat" <<'EOF'
import statistics
import sys

for line in open(sys.argv[1], encoding="utf-8"):
    label, nbytes, q, _, _ = line.rstrip("\n").split("\t")
    mb = int(nbytes) / 1e6
    seconds = statistics.median(int(t) for t in q.split(",")) / 1e6
    print(f'{mb} {seconds * 1e3 / mb} "{label.split(" ")[0]}"')
EOF
gnuplot <<EOF
set terminal svg size 640,400 dynamic font "sans,12" background "white"
set grid
set output "$figures/jobs.svg"
set title "The whole corpus, output on disk"
set xlabel "jobs"
set ylabel "seconds"
set logscale x 2
set yrange [0:*]
plot "$scratch/all.dat" with linespoints lw 2 title "--all", \
     "$scratch/xargs.dat" with linespoints lw 2 title "xargs -P, one process per file"
set output "$figures/size.svg"
set title "Time per MB of input"
set xlabel "input size (MB)"
set ylabel "ms per MB"
set logscale x 10
set logscale y 10
set yrange [*:*]
plot "$scratch/size.dat" using 1:2 with points pt 7 ps 1.2 notitle, \
     "" using 1:2:3 with labels offset 1.5,0.8 notitle
EOF
log "figures: $figures/jobs.svg, $figures/size.svg"

# (j) last: it waits for a quiet machine before each round.
if [ -n "$no_fsync" ]; then
  echo
  library_scaling
fi
log "whole run: $(( (${EPOCHREALTIME/./} - ${started/./}) / 1000000 )) s"
