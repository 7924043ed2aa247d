#!/usr/bin/env bash
# The core (translit/, tag/, run/), the window model (ui/form/) and the
# command line (cli/) build on the standard library alone: no Qt, and the
# window model no Win32 window API either. The build keeps each library to
# the headers of what it links (tests/layers); this catches what it cannot:
# a library of these that starts linking Qt, and the Win32 headers, which
# the Windows compiler finds without being told where.
set -euo pipefail
cd "$(dirname "$0")/.."
if hits=$(grep -rnE '#\s*include\s*[<"]Q|Qt6|find_package\(Qt' src/translit src/tag src/run src/ui/form src/cli); then
  echo "The core must not use Qt:" >&2
  echo "$hits" >&2
  exit 1
fi
if hits=$(grep -rnE '#\s*include\s*[<"](windows|commctrl|shlobj|shellapi)\.h' src/ui/form); then
  echo "The window model must not use the Win32 API:" >&2
  echo "$hits" >&2
  exit 1
fi
