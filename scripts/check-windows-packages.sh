#!/usr/bin/env bash
# Checks the Windows installer's and zip's licence texts, which `cpack` made
# in the build folder: the zip holds both programs, the licence and the
# third-party notices; the installer's licence page is Russian and English
# in the form NSIS reads (UTF-8 with its byte order mark, DOS line ends).
#   scripts/check-windows-packages.sh BUILD VERSION
set -euo pipefail
build=${1:?usage: $0 BUILD VERSION}
version=${2:?usage: $0 BUILD VERSION}
source=$(cd "$(dirname "$0")/.." && pwd)
status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}

zip=$build/zorvint-$version-win64.zip
[ -f "$zip" ] || { echo "FAILED: no $zip; run cpack in $build first" >&2; exit 1; }
contents=$(unzip -Z1 "$zip")
for wanted in bin/zorvint.exe bin/zorvint-cli.exe LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  grep -qxF "$wanted" <<<"$contents" || fail "the zip lacks $wanted"
done
unzip -p "$zip" LICENSE.txt | cmp -s - "$source/LICENSE" || fail "the zip's LICENSE.txt is not LICENSE"
notices=$(unzip -p "$zip" THIRD-PARTY-NOTICES.txt)
for notice in "CLI11 2.1 Copyright" "GCC RUNTIME LIBRARY EXCEPTION" "the mingw-w64 project" "Lockless Inc."; do
  grep -qF "$notice" <<<"$notices" || fail "the notices lack \"$notice\""
done

page=$(realpath "$build")/packaging/licence-page.txt
[ "$(head -c 3 "$page" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the licence page has no byte order mark"
[ "$(grep -c $'\r$' "$page")" -eq "$(wc -l <"$page")" ] || fail "the licence page has lines without a DOS line end"
grep -qF "лицензия MIT" "$page" || fail "the licence page has no Russian text"
tr -d '\r' <"$page" | grep -qF "$(sed -n 3p "$source/LICENSE")" || fail "the licence page lacks LICENSE's copyright line"
grep -qF 'MUI_PAGE_LICENSE "'"$page"'"' "$build/_CPack_Packages/win64/NSIS/project.nsi" ||
  fail "the installer shows another licence page"
[ $status -eq 0 ] && echo "the zip and the installer carry the licence and the notices"
exit $status
