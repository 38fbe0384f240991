#!/usr/bin/env bash
# Builds the Debian package of quillmar and checks it with lintian.
#
#   bash scripts/package.sh                 # optimised build in build-release/, package in dist/
#   bash scripts/package.sh --tree build    # package the program an existing tree has built
#   bash scripts/package.sh --out DIR       # write the package into DIR
#
# The version is the one the packaged program prints. The path of the
# package is the last line of the output.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

tree=""
out="$source_dir/dist"
while (($#)); do
  case "$1" in
    --tree) tree="$(cd "$2" && pwd)"; shift 2 ;;
    --out) mkdir -p "$2"; out="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "usage: $0 [--tree BUILD_DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done

# What the executable loads with dlopen on first use, by the file name the
# loader opens (src/backend/curl_loader.h, src/backend/run_signature.cpp,
# src/tracecache/sqlite_library.h, src/term/jq_loader.h), and the package
# that ships it in Debian 12; the t64 names are those of the releases after
# it. libjq serves only --jq.
#   file name        field       package
libraries="
libcurl.so.4       Depends     libcurl4 | libcurl4t64
libcrypto.so.3     Depends     libssl3 | libssl3t64
libsqlite3.so.0    Depends     libsqlite3-0
libz.so.1          Depends     zlib1g
libjq.so.1         Recommends  libjq1
"
maintainer="${QUILLMAR_MAINTAINER:-The quillmar authors <maintainers@quillmar.invalid>}"

# The date of the manual pages and of the changelog: the last commit's when
# there is one, so that a package of the same sources comes out the same.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
  SOURCE_DATE_EPOCH="$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)"
fi
export SOURCE_DATE_EPOCH

mkdir -p "$out"
if [[ -z "$tree" ]]; then
  tree="$source_dir/build-release"
  # The hardening flags of Debian's dpkg-buildflags; the executable stays
  # position-dependent for its start-up (see the README).
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMAR_TESTS=OFF \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="-fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro" "${launcher[@]}" >/dev/null
  ninja -C "$tree" quillmar quillmar_docs
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/debian/quillmar"
DESTDIR="$root" cmake --install "$tree" --prefix /usr --strip >/dev/null
# As dh_strip leaves a program: without the compilers' notes either.
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/quillmar"

version="$("$root/usr/bin/quillmar" version)"
architecture="$(dpkg --print-architecture)"
doc="$root/usr/share/doc/quillmar"
# The licence of a Debian package is its copyright file.
rm "$doc/LICENSE"
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: quillmar"
  echo
  echo "Files: *"
  echo "Copyright: the quillmar authors"
  echo "License: MIT"
  sed -n '3,$p' "$source_dir/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"

printf 'quillmar (%s) stable; urgency=medium\n\n  * Release %s.\n\n -- %s  %s\n' \
  "$version" "$version" "$maintainer" "$(date -R -u -d "@$SOURCE_DATE_EPOCH")" | gzip -9n >"$doc/changelog.gz"
find "$root/usr/share/man" -name '*.1' -exec gzip -9n {} +

find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f -exec chmod 0644 {} +
chmod 0755 "$root/usr/bin/quillmar"

field() { awk -v field="$1" '$2 == field { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' <<<"$libraries" | paste -sd, | sed 's/,/, /g'; }
mkdir -p "$work/debian" "$root/DEBIAN"
printf 'Source: quillmar\n\nPackage: quillmar\nArchitecture: any\n' >"$work/debian/control"
# The libc the executable needs at start-up. dpkg-shlibdeps warns about the
# place of every binary not built from a source package: shown on failure only.
shlibs="$(cd "$work" && dpkg-shlibdeps -O -e "$root/usr/bin/quillmar" 2>"$work/shlibdeps.log")" ||
  { cat "$work/shlibdeps.log" >&2; exit 1; }
libc="$(sed -n 's/^shlibs:Depends=//p' <<<"$shlibs")"

cat >"$root/DEBIAN/control" <<EOF
Package: quillmar
Version: $version
Architecture: $architecture
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $libc, $(field Depends)
Recommends: $(field Recommends)
Section: devel
Priority: optional
Description: command-line client of the Quillmar PHP profiling service
 quillmar profiles PHP scripts and HTTP requests with the Quillmar
 profiler and shows what the service has recorded for a project: traces,
 errors, slow SQL queries, incidents, observations, events and
 transaction reports, as text or as JSON for programs and agents. It can
 fail a CI job when a page exceeds its performance budget, and serves the
 same data to AI agents over the Model Context Protocol.
EOF
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

package="$out/quillmar_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" >/dev/null

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$package"
else
  echo "lintian is not installed: the package is not checked" >&2
fi
echo "$package"
