#!/usr/bin/env bash
# The installed layout: the program, its desktop entry, its icons in the hicolor theme and its
# AppStream metainfo, each where desktops look for it and valid by the freedesktop tools; the
# command-line tool and its manual page.
# Usage: install.sh BUILD_DIR [CMAKE]
source "$(dirname "$0")/lib.sh"
cmake=${2:-cmake}

prefix="$E2E_WORK/prefix"
"$cmake" --install "$1" --prefix "$prefix" >"$E2E_WORK/install.log" ||
  abort install "cmake --install failed"

metainfo=share/metainfo/org.example.integrale.metainfo.xml
for path in bin/integrale share/applications/integrale.desktop \
  share/icons/hicolor/scalable/apps/integrale.svg share/icons/hicolor/32x32/apps/integrale.png \
  "$metainfo" bin/integrale-cli share/man/man1/integrale-cli.1.gz; do
  [ -f "$prefix/$path" ] || fail layout "$path is missing"
done
[ -x "$prefix/bin/integrale" ] || fail layout "bin/integrale is not executable"
[ -x "$prefix/bin/integrale-cli" ] || fail layout "bin/integrale-cli is not executable"

# The installed tool runs on its own, and its manual page renders without a warning.
cli_out=$("$prefix/bin/integrale-cli" -f 3 -a -1 -b 1 -N 10 2>&1) ||
  fail "installed integrale-cli" "it failed: $cli_out"
expect_eq "installed integrale-cli" "INTEGRALE(Formula chiusa)= 1.48873667952733" \
  "${cli_out%%$'\n'*}"
man_warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/integrale-cli.1.gz" 2>&1 \
  >/dev/null) || fail "manual page" "man cannot render integrale-cli.1"
expect_eq "manual page warnings" "" "$man_warnings"

icons="$prefix/share/icons/hicolor"
expect_eq "32x32 icon" "32x32" "$(identify -format '%wx%h' "$icons/32x32/apps/integrale.png" 2>&1)"
file --brief --mime-type "$icons/scalable/apps/integrale.svg" |
  grep svg >/dev/null || fail "scalable icon" "integrale.svg is not an SVG image"

# The entry starts the installed program and names the installed icon.
entry="$prefix/share/applications/integrale.desktop"
[ -x "$prefix/bin/$(sed -n 's/^Exec=//p' "$entry")" ] ||
  fail "desktop entry" "Exec names no installed program"
[ -f "$icons/scalable/apps/$(sed -n 's/^Icon=//p' "$entry").svg" ] ||
  fail "desktop entry" "Icon names no installed icon"

desktop-file-validate "$entry" >&2 ||
  fail "desktop entry" "desktop-file-validate rejects it"
appstreamcli validate --no-net --pedantic "$prefix/$metainfo" >&2 ||
  fail metainfo "appstreamcli rejects it"
appstreamcli validate-tree --no-net "$prefix" >&2 ||
  fail "installed tree" "appstreamcli rejects the tree (metainfo, desktop entry and icon together)"

finish
