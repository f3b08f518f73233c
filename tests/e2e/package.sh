#!/usr/bin/env bash
# The Debian package: it carries the licence, the changelog and the manual page where Debian keeps
# them, and lintian finds neither an error nor a warning in it. Usage: package.sh BUILD_DIR
# SOURCE_DIR [CPACK]
source "$(dirname "$0")/lib.sh"
build=$1 source=$2 cpack=${3:-cpack}

(cd "$E2E_WORK" && "$cpack" --config "$build/CPackConfig.cmake" -B "$E2E_WORK/package") \
  >"$E2E_WORK/cpack.log" 2>&1 || {
  cat "$E2E_WORK/cpack.log" >&2
  abort cpack "the package was not built"
}
deb=$(find "$E2E_WORK/package" -maxdepth 1 -name 'integrale_*.deb' | head -n 1)
[ -n "$deb" ] || abort cpack "no .deb in $E2E_WORK/package"

contents=$(dpkg-deb --contents "$deb")
for path in usr/share/doc/integrale/copyright usr/share/doc/integrale/changelog.gz \
  usr/share/man/man1/integrale.1.gz usr/share/man/man1/integrale-cli.1.gz; do
  printf '%s\n' "$contents" | grep -E "^-rw-r--r-- .* \./$path\$" >/dev/null ||
    fail layout "$path is missing or not 644"
done

for path in usr/bin/integrale usr/bin/integrale-cli; do
  printf '%s\n' "$contents" | grep -E "^-rwxr-xr-x .* \./$path\$" >/dev/null ||
    fail layout "$path is missing or not 755"
done

unpacked="$E2E_WORK/unpacked"
dpkg-deb --extract "$deb" "$unpacked"
doc="$unpacked/usr/share/doc/integrale"

# The copyright file states the licence of LICENSE, word for word.
license_text=$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")
copyright_text=$(sed -n '/^License: Expat$/,$p' "$doc/copyright" | sed -n '/Permission/,$p' |
  sed 's/^ //; s/^\.$//')
expect_eq "copyright: the licence of LICENSE" "$license_text" "$copyright_text"

# Compressed with gzip -9n: no file name and no time stamp, so that the package is reproducible.
for file in "$doc/changelog.gz" "$unpacked/usr/share/man/man1/integrale.1.gz" \
  "$unpacked/usr/share/man/man1/integrale-cli.1.gz"; do
  expect_eq "${file##*/}: gzip flags and time stamp" "00 00 00 00 00" \
    "$(od -An -tx1 -j3 -N5 "$file" | sed 's/^ //')"
done
expect_eq "changelog: its version is the package's" \
  "$(dpkg-deb --field "$deb" Version)" \
  "$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^integrale (\([^)]*\)).*/\1/p')"

lintian --fail-on error,warning "$deb" >"$E2E_WORK/lintian.log" 2>&1 || {
  cat "$E2E_WORK/lintian.log" >&2
  fail lintian "lintian reports an error or a warning"
}

# The second package, when the build has the Python module: the package for Debian's Python 3,
# its papers, and lintian clean too.
python_deb=$(find "$E2E_WORK/package" -maxdepth 1 -name 'python3-integrale_*.deb' | head -n 1)
if [ -n "$python_deb" ]; then
  python_contents=$(dpkg-deb --contents "$python_deb")
  for path in usr/lib/python3/dist-packages/integrale/__init__.py \
    usr/lib/python3/dist-packages/integrale/dask.py \
    'usr/lib/python3/dist-packages/integrale/_core\.cpython-[0-9]+-x86_64-linux-gnu\.so' \
    usr/share/doc/python3-integrale/copyright usr/share/doc/python3-integrale/changelog.gz; do
    printf '%s\n' "$python_contents" | grep -E "^-rw-r--r-- .* \./$path\$" >/dev/null ||
      fail "python3-integrale layout" "$path is missing or not 644"
  done
  lintian --fail-on error,warning "$python_deb" >"$E2E_WORK/lintian-python.log" 2>&1 || {
    cat "$E2E_WORK/lintian-python.log" >&2
    fail lintian "lintian reports an error or a warning in python3-integrale"
  }
fi

finish
