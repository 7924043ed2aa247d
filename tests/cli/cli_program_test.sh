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
# Ctrl+C (SIGINT), a shutdown's SIGTERM and a closed terminal's SIGHUP stop
# the run between two files with the summary so far and 128 + the signal,
# and leave no temporary copy behind. Wine turns none of them into a console
# event, so the Windows build is not asked.
if ! $under_wine; then
  mkdir "$tree/many"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$tree/one.mp3"
  # 20,000 copies, 500 at a time, within the limit of open files.
  for batch in {10..49}; do
    (cd "$tree/many" && tee "$batch"{000..499}.mp3 <"$tree/one.mp3" >/dev/null)
  done
  for signal in INT TERM HUP; do
    mkdir "$tree/out-$signal"
    # A file of the last round would let the signal come before the program
    # has started.
    rm -f "$tree/stopped.json"
    "${program[@]}" --json --copy-to "$tree/out-$signal" "$tree/many" >"$tree/stopped.json" 2>/dev/null &
    pid=$!
    # Once the first lines are out, the run is surely under way.
    while [ ! -s "$tree/stopped.json" ] && kill -0 $pid 2>/dev/null; do sleep 0.01; done
    kill -$signal $pid 2>/dev/null || true
    set +e
    wait $pid
    code=$?
    set -e
    if [ $code -eq 0 ]; then
      echo "zorvint-cli was done before SIG$signal came; the stop is not checked"
      continue
    fi
    [ $code -eq $((128 + $(kill -l $signal))) ] || fail "SIG$signal ends the run with $code"
    jq -e . "$tree/stopped.json" >/dev/null || fail "a run stopped by SIG$signal wrote no JSON"
    [ "$(tail -n 1 "$tree/stopped.json" | jq .summary.stopped)" = true ] || fail "the summary does not say stopped"
    done=$(tail -n 1 "$tree/stopped.json" | jq .summary.files)
    [ "$(jq -r 'select(.path)' "$tree/stopped.json" | grep -c '"path"' || true)" -eq "$done" ] ||
      fail "the summary's count is not the lines'"
    [ "$done" -lt 20000 ] || fail "the run did not stop"
    [ -z "$(find "$tree/out-$signal" -name '.zorvint-*')" ] || fail "SIG$signal left a temporary copy"
    rm -rf "$tree/out-$signal"
  done

  # Output that cannot be written: a full disk ends the run with 1 and says
  # why; a reader that goes away (head) ends it as SIGPIPE would, 141, with
  # no temporary copy left.
  set +e
  "${program[@]}" --json "$src" >/dev/full 2>"$tree/stderr"
  code=$?
  set -e
  [ $code -eq 1 ] || fail "output to a full disk ends with $code, not 1"
  grep -q "не удалось записать вывод (на диске нет места)" "$tree/stderr" || fail "no reason: $(cat "$tree/stderr")"
  # Standard output closed by a careless redirection (>&-).
  set +e
  "${program[@]}" --json "$src" >&- 2>"$tree/stderr"
  code=$?
  set -e
  [ $code -eq 1 ] || fail "output to a closed standard output ends with $code, not 1"
  grep -q "не удалось записать вывод (стандартный вывод закрыт)" "$tree/stderr" || fail "no reason: $(cat "$tree/stderr")"
  mkdir "$tree/out-pipe"
  set +eo pipefail
  "${program[@]}" --json --copy-to "$tree/out-pipe" "$tree/many" 2>"$tree/stderr" | head -n 1 >/dev/null
  code=${PIPESTATUS[0]}
  set -eo pipefail
  [ $code -eq 141 ] || fail "a reader that went away ends the run with $code, not 141"
  grep -q "читающая программа закрыла канал" "$tree/stderr" || fail "no reason: $(cat "$tree/stderr")"
  [ -z "$(find "$tree/out-pipe" -name '.zorvint-*')" ] || fail "a broken pipe left a temporary copy"
  [ "$(find "$tree/out-pipe" -name '*.mp3' | wc -l)" -lt 20000 ] || fail "a broken pipe did not stop the run"
  rm -rf "$tree/many" "$tree/out-pipe"
fi

# The dry run tells what the real run will, also where the system says no:
# a read-only output folder, one below it that cannot be made, a read-only
# file in place, another user's file in a shared folder. (Names too long and folders in the way: cli_test.) The status and reason of every path are compared. Root may
# write anywhere, so as root this runs as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  else
    as_user=(skip)
  fi
fi
if $under_wine || [ "${as_user[0]:-}" = skip ]; then
  echo "the dry run over read-only folders is not checked (needs Linux and setpriv as root, or a user)"
elif [ ${#as_user[@]} -gt 0 ] && ! "${as_user[@]}" test -x "${program[0]}"; then
  echo "the dry run over read-only folders is not checked: nobody cannot run ${program[0]}"
else
  chmod 755 "$tree"
  ro=$tree/ro
  mkdir -p "$ro/src/Альбом/Диск 2" "$ro/src/Новая" "$ro/out/Al'bom" "$ro/in"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$ro/src/Альбом/Песня.mp3"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$ro/src/Альбом/Диск 2/Песня.mp3"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$ro/src/Новая/Песня.mp3"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$ro/src/Песня.mp3"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$ro/in/Только чтение.mp3"
  { audio; block '\xcf\xe5\xf1\xed\xff' ''; } >"$ro/in/Можно.mp3"
  chmod -R a+rX "$ro"
  chmod 777 "$ro/out" "$ro/in"
  chmod 555 "$ro/out/Al'bom"
  chmod 444 "$ro/in/Только чтение.mp3"
  chmod 666 "$ro/in/Можно.mp3"
  runs=("2 --recursive --copy-to $ro/out $ro/src" "1 $ro/in")
  # A shared folder (sticky, as /tmp) lets the run make its copy but not
  # rename it over a file that another user owns.
  if [ ${#as_user[@]} -gt 0 ]; then
    mkdir "$ro/shared"
    { audio; block 'x' ''; } >"$ro/shared/Mogno.mp3"
    chmod 666 "$ro/shared/Mogno.mp3"
    chmod 1777 "$ro/shared"
    runs+=("1 --copy-to $ro/shared $ro/in")
  fi
  paths() { jq -c 'select(.path) | [.path, .status, .reason]' "$1"; }
  # The copies into Al'bom and Disk 2 fail, the file that is read-only, and
  # the copy over the other user's file.
  for run in "${runs[@]}"; do
    failing=${run%% *}
    run=${run#* }
    # shellcheck disable=SC2086
    "${as_user[@]}" "${program[@]}" --json --dry-run $run >"$tree/dry.json" 2>/dev/null || true
    # shellcheck disable=SC2086
    "${as_user[@]}" "${program[@]}" --json $run >"$tree/real.json" 2>/dev/null || true
    [ "$(jq -s '[.[] | select(.status == "failed")] | length' "$tree/real.json")" -ge "$failing" ] ||
      fail "nothing failed for real, so the comparison shows nothing: $(cat "$tree/real.json")"
    [ "$(paths "$tree/dry.json")" = "$(paths "$tree/real.json")" ] ||
      fail "the dry run differs from the real run over $run:
$(diff <(paths "$tree/dry.json") <(paths "$tree/real.json"))"
  done
fi
echo "zorvint-cli: all checks passed"
