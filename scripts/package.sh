#!/usr/bin/env bash
# Builds the Debian package into build-package/package/ and checks it with lintian. With --install
# it then installs the package with apt (as root or through sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  "") install=false ;;
  --install) install=true ;;
  *) echo "usage: $0 [--install]" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
dir=${PENNOXA_BUILD_DIR:-$root/build-package}
PENNOXA_BUILD_DIR=$dir "$root/scripts/build.sh" -DPENNOXA_BUILD_TESTS=OFF -DPENNOXA_BUILD_BENCH=OFF
rm -rf "$dir/package"
cpack --config "$dir/CPackConfig.cmake" -B "$dir/package" >"$dir/cpack.log" ||
  { cat "$dir/cpack.log" >&2; exit 1; }
debs=("$dir"/package/pennoxa_*.deb)
deb=${debs[0]}
lintian --fail-on error "$deb"
echo "Built $deb"

if $install; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  else
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
fi
