#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks what it holds, runs
# the packaged zorvint-cli and lets lintian judge it: any error fails.
#   scripts/check-deb.sh BUILD
set -euo pipefail
build=$(realpath "${1:?usage: $0 BUILD}")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
deb=$(find "$out" -maxdepth 1 -name '*.deb')
echo "Built $(basename "$deb")"

status=0
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for wanted in ./usr/bin/zorvint ./usr/bin/zorvint-cli ./usr/share/applications/zorvint.desktop \
              ./usr/share/icons/hicolor/48x48/apps/zorvint.png ./usr/share/icons/hicolor/scalable/apps/zorvint.svg \
              ./usr/share/man/man1/zorvint-cli.1.gz ./usr/share/man/man1/zorvint.1.gz \
              ./usr/share/man/ru/man1/zorvint-cli.1.gz ./usr/share/man/ru/man1/zorvint.1.gz \
              ./usr/share/doc/zorvint/copyright \
              ./usr/share/doc/zorvint/changelog.gz; do
  if ! grep -qxF "$wanted" <<<"$contents"; then
    echo "The package lacks $wanted" >&2
    status=1
  fi
done

# The copyright file carries the licence and CLI11's, which zorvint-cli contains.
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/zorvint/copyright)
for notice in "License: Expat" "Copyright: 2026 The Zorvint developers" "Permission is hereby granted" \
              "University of Cincinnati" "License: BSD-3-clause"; do
  if ! grep -qF "$notice" <<<"$copyright"; then
    echo "The package's copyright file lacks \"$notice\"" >&2
    status=1
  fi
done

# dpkg-shlibdeps found the libraries the two programs need.
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libqt6widgets6 fonts-liberation2 qt6-translations-l10n; do
  if ! grep -q "$package" <<<"$depends"; then
    echo "Depends names no $package" >&2
    status=1
  fi
done

dpkg-deb --extract "$deb" "$out/root"
version=$("$out/root/usr/bin/zorvint-cli" --version)
if [ "$version" != "zorvint-cli $(dpkg-deb --field "$deb" Version)" ]; then
  echo "The packaged zorvint-cli says \"$version\"" >&2
  status=1
fi

# Every manual page reads without a warning from man itself.
for page in $(find "$out/root/usr/share/man" -name '*.gz'); do
  if warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) && [ -n "$warnings" ]; then
    echo "$page: $warnings" >&2
    status=1
  fi
done

# lintian at its most pedantic, every tag shown; any tag but those README
# explains (packaging/debian/lintian-accepted) fails. As root it says so first.
lintian -EviIL +pedantic --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" \
  >"$out/lintian.log" || true
cat "$out/lintian.log"
accepted=$(grep -v '^#' "$(dirname "$0")/../packaging/debian/lintian-accepted" | awk 'NF { print $1 }')
# lintian reads a binary's strings from all of it, machine code too, where
# the bytes of some instruction can spell a word ("IiF "). A misspelling that
# no string of the program's data holds is such bytes, and is left out.
in_data() {
  local word=$1 file=$2
  objcopy -O binary --only-section=.rodata --only-section=.data "$file" "$out/data.bin" 2>/dev/null &&
    strings -n 3 "$out/data.bin" | grep -qwF "$word"
}
while read -r _ _ _ word _ path; do
  path=${path#[}
  path=${path%]}
  if [ -f "$out/root/$path" ] && ! in_data "$word" "$out/root/$path"; then
    echo "lintian: \"$word\" in $path is machine code, not text of the program" >&2
    sed -i "/spelling-error-in-binary $word .*\[${path//\//.}\]\$/d" "$out/lintian.log"
  fi
done < <(grep -E '^[EWIPX]: [^ ]+ spelling-error-in-binary ' "$out/lintian.log" || true)
for tag in $(grep -E '^[EWIPX]: ' "$out/lintian.log" | awk '{ print $3 }' | sort -u); do
  if ! grep -qxF "$tag" <<<"$accepted"; then
    echo "lintian: $tag is neither fixed nor explained in README" >&2
    status=1
  fi
done
exit $status
