#!/usr/bin/env bash
# How the benchmarks grow with the synagogue: runs each benchmark program on a synagogue of 5,000
# members and on one of 50,000 (with ten times the movements, memorial days and seats), each run
# pinned to one core, and prints every figure of both runs beside its baseline's, with the growth
# from the first size to the second on both sides. Built by scripts/build.sh into build/bench-bin;
# not run by the tests. Takes an hour or more: the large synagogue is made anew for each program.
#
#   bash scripts/bench-growth.sh [benchmark ...]     (all of them unless named, e.g. bench_seats)
#
# TAMREL_BENCH_CORE names the core (the last one unless set), TAMREL_GROWTH_SIZES the two member
# counts ("5000 50000" unless set). The whole output of every run is kept in a folder it names.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${TAMREL_BUILD_DIR:-$here/build}/bench-bin"
core="${TAMREL_BENCH_CORE:-$(($(nproc) - 1))}"
read -r small large <<<"${TAMREL_GROWTH_SIZES:-5000 50000}"
# bench_calendar reads no synagogue; bench_reportmemory measures memory, not time.
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  programs=(bench_startup bench_ui bench_members bench_memberfilter bench_seats bench_ledger bench_honours
    bench_accounts bench_moneyeditor bench_db bench_report bench_engine bench_wizard bench_receipts bench_backup)
fi
logs="$(mktemp -d "${TMPDIR:-/tmp}/bench-growth.XXXXXX")"
echo "runs pinned to core $core; every run's output in $logs"
for program in "${programs[@]}"; do
  if [ ! -x "$bin/$program" ]; then
    echo "$program: not built in $bin" >&2
    exit 1
  fi
  for members in "$small" "$large"; do
    if ! taskset -c "$core" "$bin/$program" --members="$members" >"$logs/$program-$members.txt" 2>&1; then
      echo "$program --members=$members failed; see $logs/$program-$members.txt" >&2
      exit 1
    fi
  done
  echo
  echo "$program"
  # Each program's figure lines: "figure", work, ours, baseline, unit; the same work in both runs.
  awk -F'\t' -v small="$small" -v large="$large" '
    function growth(a, b) { return (a > 0 && b == b && a == a) ? sprintf("%.2fx", b / a) : "-" }
    function shown(v) { return (v == v) ? sprintf("%.1f", v) : "-" }
    FNR == 1 { run++ }
    $1 == "figure" {
      if (!($2 in seen)) { seen[$2] = 1; order[++n] = $2; unit[$2] = $5 }
      ours[run, $2] = ($3 == "nan" ? "nan" : $3 + 0); base[run, $2] = ($4 == "nan" ? "nan" : $4 + 0)
    }
    END {
      printf "  %-48s %5s %11s %11s %8s %11s %11s %8s\n", "work", "unit", "ours " small, "ours " large,
        "growth", "base " small, "base " large, "growth"
      for (i = 1; i <= n; i++) {
        w = order[i]
        o1 = ours[1, w]; o2 = ours[2, w]; b1 = base[1, w]; b2 = base[2, w]
        if (o1 == "nan") o1 = "x"; if (o2 == "nan") o2 = "x"; if (b1 == "nan") b1 = "x"; if (b2 == "nan") b2 = "x"
        printf "  %-48s %5s %11s %11s %8s %11s %11s %8s\n", substr(w, 1, 48), unit[w],
          (o1 == "x" ? "-" : shown(o1)), (o2 == "x" ? "-" : shown(o2)), (o1 == "x" || o2 == "x" ? "-" : growth(o1, o2)),
          (b1 == "x" ? "-" : shown(b1)), (b2 == "x" ? "-" : shown(b2)), (b1 == "x" || b2 == "x" ? "-" : growth(b1, b2))
      }
    }' "$logs/$program-$small.txt" "$logs/$program-$large.txt"
done
