#!/usr/bin/env bash
# The English manual page is written by hand: it names every option that
# --help names, in both forms, so the two cannot drift apart unnoticed.
#   manual_test.sh ZORVINT-CLI PAGE
set -euo pipefail
program=${1:?usage: $0 ZORVINT-CLI PAGE}
page=${2:?usage: $0 ZORVINT-CLI PAGE}
# The page as man shows it: roff's "\-" is a plain hyphen there.
shown=$(sed 's/\\-/-/g; s/\\f[BIR]//g' "$page")
status=0
for option in $("$program" --help | grep -oE '(^|[ ,])-{1,2}[a-zA-Z][a-z0-9-]*' | tr -d ' ,' | sort -u); do
  if ! grep -qe "$option" <<<"$shown"; then
    echo "$page does not name $option" >&2
    status=1
  fi
done
exit $status
