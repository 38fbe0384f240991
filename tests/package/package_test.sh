#!/usr/bin/env bash
# The Debian package of the program a build tree has made, checked as a
# distribution would: lintian (scripts/package.sh fails on its errors), then
# unpacked into a temporary root, where the packaged program runs and every
# manual page is rendered.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
tree="$1"
source_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v lintian >/dev/null 2>&1 || fail "lintian is not installed (scripts/install-deps.sh installs it)"
package="$(bash "$source_dir/scripts/package.sh" --tree "$tree" --out "$work" | tail -n 1)"
root="$work/root"
dpkg-deb -x "$package" "$root"
quillmar="$root/usr/bin/quillmar"

[[ "$("$quillmar" version)" == "$(dpkg-deb -f "$package" Version)" ]] ||
  fail "the package's version is not the program's"

bash_completion="$root/usr/share/bash-completion/completions/quillmar"
cmp -s <("$quillmar" completion bash) "$bash_completion" || fail "the bash completion differs from the program's"
bash -c "source '$bash_completion' && complete -p quillmar" >/dev/null || fail "the bash completion does not load"
for file in usr/share/zsh/vendor-completions/_quillmar usr/share/fish/vendor_completions.d/quillmar.fish \
  usr/share/doc/quillmar/README.md usr/share/doc/quillmar/copyright usr/share/doc/quillmar/changelog.gz; do
  [[ -s "$root/$file" ]] || fail "$file is missing"
done

# One page for each command help lists, and no other.
pages="$root/usr/share/man/man1"
diff <("$quillmar" help --jq '.commands[].path | gsub(" "; "-") + ".1.gz"' | sort) <(ls "$pages" | sort) ||
  fail "the manual pages are not those of the commands"
for page in "$pages"/*.1.gz; do
  warnings="$(zcat "$page" | groff -ww -z -man -Tutf8 2>&1)"
  [[ -z "$warnings" ]] || fail "groff on $(basename "$page"): $warnings"
  if command -v mandoc >/dev/null 2>&1; then
    warnings="$(zcat "$page" | mandoc -T lint 2>&1)" || true
    [[ -z "$warnings" ]] || fail "mandoc on $(basename "$page"): $warnings"
  fi
done

# Every library the program opens by name on first use is a dependency or a
# recommendation, by the package that ships it here.
relations="$(dpkg-deb -f "$package" Depends Recommends)"
for soname in $(grep -rhoE '"lib[a-z0-9]+\.so\.[0-9]+"' "$source_dir/src" | tr -d '"' | sort -u); do
  owner="$(dpkg -S "/usr/lib/*/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)" || true
  [[ -z "$owner" ]] && continue
  grep -qE "(^|[ ,|])$owner([ ,|(]|$)" <<<"$relations" || fail "$soname ($owner) is not among: $relations"
done
echo "ok: $(basename "$package")"
