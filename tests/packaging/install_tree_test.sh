#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop finds there: the program runs
# against the library it ships, and the desktop entry, the AppStream metadata and the icons pass
# their validators without a single remark.
#   usage: install_tree_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
for tool in desktop-file-validate appstreamcli readelf ldd file; do
  command -v "$tool" >/dev/null || { echo "$tool is missing; run scripts/install-deps.sh" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pennoxa-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A prefix with a space: every path the install writes must survive one.
prefix="$work/a prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
app=com.pennoxa.Pennoxa
library=$(find "$prefix/lib" -path '*/pennoxa/libpennoxa_app.so')
[ -n "$library" ] || fail "the library is not installed in a private folder below lib"
for path in bin/pennoxa share/applications/$app.desktop \
  share/metainfo/$app.metainfo.xml share/icons/hicolor/scalable/apps/$app.svg \
  share/icons/hicolor/256x256/apps/$app.png share/man/man1/pennoxa.1.gz \
  share/doc/pennoxa/copyright share/doc/pennoxa/changelog.gz; do
  [ -f "$prefix/$path" ] || fail "$path is not installed"
done

# The program finds its private library through its own location, never through the build tree.
runpath=$(readelf -d "$prefix/bin/pennoxa" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
[[ "$runpath" == '$ORIGIN/../lib/'*pennoxa ]] || fail "the program's RUNPATH is '$runpath'"
resolved=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/pennoxa" | sed -n 's/^\s*libpennoxa_app\.so => \(.*\) (0x.*/\1/p')
[ -n "$resolved" ] && [ "$(realpath "$resolved")" = "$(realpath "$library")" ] ||
  fail "libpennoxa_app.so resolves to '$resolved', not to $library"
if env -u LD_LIBRARY_PATH ldd "$prefix/bin/pennoxa" | grep -q "not found"; then
  fail "unresolved libraries: $(ldd "$prefix/bin/pennoxa" | grep "not found")"
fi
# It starts from there: without a display it says so and ends with status 1.
set +e
message=$(env -u DISPLAY -u LD_LIBRARY_PATH "$prefix/bin/pennoxa" 2>&1)
status=$?
set -e
[ "$status" -eq 1 ] && [[ "$message" == *"DISPLAY is not set"* ]] ||
  fail "the installed program without a display: status $status, '$message'"

file "$prefix/share/icons/hicolor/256x256/apps/$app.png" | grep -q 'PNG image data, 256 x 256' ||
  fail "the PNG icon is not 256x256"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$app.svg" || fail "the scalable icon is no SVG"
zcat "$prefix/share/man/man1/pennoxa.1.gz" | grep -q '^\.TH PENNOXA 1' || fail "the manual page is unreadable"
# The completions and the manual page list every action the program itself lists.
for path in share/bash-completion/completions/pennoxa share/zsh/vendor-completions/_pennoxa \
  share/fish/vendor_completions.d/pennoxa.fish; do
  [ -f "$prefix/$path" ] || fail "$path is not installed"
done
for id in $(env -u DISPLAY -u LD_LIBRARY_PATH "$prefix/bin/pennoxa" --list-actions | awk '{print $1}'); do
  grep -qw -- "$id" "$prefix/share/bash-completion/completions/pennoxa" || fail "bash completion lacks $id"
  grep -q "^'$id:\|    '$id:" "$prefix/share/zsh/vendor-completions/_pennoxa" || fail "zsh completion lacks $id"
  grep -q -- "-a '$id'" "$prefix/share/fish/vendor_completions.d/pennoxa.fish" || fail "fish completion lacks $id"
  zcat "$prefix/share/man/man1/pennoxa.1.gz" | grep -qx ".B $id" || fail "the manual page lacks $id"
done
bash -n "$prefix/share/bash-completion/completions/pennoxa" || fail "the bash completion does not parse"

# Validators: any remark at all (error, warning, info or hint) fails.
remarks=$(desktop-file-validate "$prefix/share/applications/$app.desktop" 2>&1) ||
  fail "desktop-file-validate: $remarks"
[ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
remarks=$(appstreamcli validate --no-net --no-color "$prefix/share/metainfo/$app.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $remarks"
if grep -qE '^[EWI]: ' <<<"$remarks"; then
  fail "appstreamcli validate: $remarks"
fi
# The tree as a whole: the metadata's launchable and icon must lead to installed files.
remarks=$(appstreamcli validate-tree --no-net --no-color "$prefix" 2>&1) ||
  fail "appstreamcli validate-tree: $remarks"
if grep -qE '^[EWI]: ' <<<"$remarks"; then
  fail "appstreamcli validate-tree: $remarks"
fi
# Software centres show the README's pictures: each screenshot must name one that exists.
pictures=$(grep -o '<image[^>]*>[^<]*' "$prefix/share/metainfo/$app.metainfo.xml" | sed 's/.*>//')
[ -n "$pictures" ] || fail "the metadata has no screenshots"
for url in $pictures; do
  [ -f "$source/docs/images/${url##*/}" ] || fail "screenshot $url is not one of docs/images"
done
grep -q "^Exec=pennoxa$" "$prefix/share/applications/$app.desktop" || fail "the desktop entry does not start pennoxa"
echo "install tree test passed"
