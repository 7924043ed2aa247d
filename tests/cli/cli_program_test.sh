#!/usr/bin/env bash
# Runs the zorvint-cli program itself over a small tree: its exit codes and
# standard error on a bad start, a dry run that changes nothing, and JSON
# that jq reads back. The Windows build runs under Wine:
#   cli_program_test.sh [wine] PROGRAM
set -euo pipefail
program=("$@")
under_wine=false
[[ $(basename "${program[0]}") == wine* ]] && under_wine=true

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
# Paths as the program takes them: Wine's for a Windows program.
arg() { if $under_wine; then winepath -w "$1" 2>/dev/null; else printf '%s' "$1"; fi; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# A field of an ID3v1 block: the bytes given (printf escapes), then zeros.
field() { { printf "$1"; head -c "$2" /dev/zero; } | head -c "$2"; }
block() { printf TAG; field "$1" 30; field "$2" 30; field '' 30; field '' 4; field '' 30; printf '\0'; }
audio() { head -c 300 /dev/zero | tr '\0' x; }

mkdir -p "$tree/src/Альбом" "$tree/out"
{ audio; block '\xcf\xe5\xf1\xed\xff' '\xc2\xe5\xf2\xe5\xf0'; } >"$tree/src/Ветер - Песня.mp3"  # «Песня», «Ветер»
audio >"$tree/src/Альбом/Без тега.mp3"
src=$(arg "$tree/src")
out=$(arg "$tree/out")
sums() { find "$tree" -type f -exec md5sum {} + | sort; }

# A bad start: exit code 2, one line on standard error, nothing on standard output.
set +e
"${program[@]}" "$(arg "$tree/missing")" >"$tree/stdout" 2>"$tree/stderr"
code=$?
set -e
[ $code -eq 2 ] || fail "a missing source ends with $code, not 2"
[ ! -s "$tree/stdout" ] || fail "a bad start wrote to standard output"
[ "$(wc -l <"$tree/stderr")" -eq 1 ] || fail "a bad start wrote other than one line: $(cat "$tree/stderr")"
grep -q "^zorvint-cli: Не найдена папка" "$tree/stderr" || fail "the reason is missing: $(cat "$tree/stderr")"
rm "$tree/stdout" "$tree/stderr"

# A dry run over the tree changes no byte.
before=$(sums)
"${program[@]}" --recursive --dry-run --copy-to "$out" "$src" >/dev/null 2>&1 || fail "the dry run failed"
[ "$(sums)" = "$before" ] || fail "the dry run changed files"
[ -z "$(ls -A "$tree/out")" ] || fail "the dry run created something"

# The real run: every line is JSON, and the lines tell what was done.
"${program[@]}" --recursive --json --copy-to "$out" "$src" >"$tree/run.json" 2>/dev/null || fail "the run failed"
jq -e . "$tree/run.json" >/dev/null || fail "jq cannot read the output: $(cat "$tree/run.json")"
statuses=$(jq -r 'select(.path) | .name + " " + .status' "$tree/run.json")
expected=$(printf '%s\n' "Veter - Pesnya.mp3 recoded" "Bez tega.mp3 built")
[ "$statuses" = "$expected" ] || fail "the files: $statuses"
[ "$(jq -c 'select(.summary) | .summary | [.files, .failed, .changed]' "$tree/run.json")" = "[2,0,2]" ] ||
  fail "the summary: $(tail -n 1 "$tree/run.json")"
[ -f "$tree/out/Al'bom/Bez tega.mp3" ] || fail "no copy in the transliterated folder"
# Ctrl+C (a SIGINT to the process; Wine turns it into no console event)
# stops between two files with the summary so far and 130.
if ! $under_wine; then
  mkdir "$tree/many"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$tree/one.mp3"
  # 20,000 copies, 500 at a time, within the limit of open files.
  for batch in {10..49}; do
    (cd "$tree/many" && tee "$batch"{000..499}.mp3 <"$tree/one.mp3" >/dev/null)
  done
  "${program[@]}" --json "$(arg "$tree/many")" >"$tree/stopped.json" 2>/dev/null &
  pid=$!
  # Once the first lines are out, the run is surely under way.
  while [ ! -s "$tree/stopped.json" ] && kill -0 $pid 2>/dev/null; do sleep 0.01; done
  kill -INT $pid 2>/dev/null || true
  set +e
  wait $pid
  code=$?
  set -e
  if [ $code -eq 0 ]; then
    echo "zorvint-cli was done before the signal came; the stop is not checked"
  else
    [ $code -eq 130 ] || fail "a stopped run ends with $code, not 130"
    jq -e . "$tree/stopped.json" >/dev/null || fail "a stopped run's output is no JSON"
    [ "$(tail -n 1 "$tree/stopped.json" | jq .summary.stopped)" = true ] || fail "the summary does not say stopped"
    done=$(tail -n 1 "$tree/stopped.json" | jq .summary.files)
    [ "$(jq -r 'select(.path)' "$tree/stopped.json" | grep -c '"path"' || true)" -eq "$done" ] ||
      fail "the summary's count is not the lines'"
    [ "$done" -lt 20000 ] || fail "the run did not stop"
  fi
fi
echo "zorvint-cli: all checks passed"
