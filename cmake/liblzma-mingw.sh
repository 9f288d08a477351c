#!/usr/bin/env bash
# Builds liblzma (static) for a mingw-w64 target from Debian's xz-utils source package, so the Windows
# programs decode LZMA-compressed movies with the same well-kept decoder the native build links.
#   cmake/liblzma-mingw.sh DEPS_DIR TRIPLET     (TRIPLET: x86_64-w64-mingw32 or i686-w64-mingw32)
# Leaves DEPS_DIR/liblzma/TRIPLET/{lib/liblzma.a,include/lzma.h,include/lzma/}. Quick once built: the
# source and each build are kept under DEPS_DIR and redone only when the package version changes.
# The source comes through a private apt configuration (deb-src lines of its own, lists and cache
# under DEPS_DIR), leaving the machine's apt sources alone.
set -euo pipefail
deps=${1:?usage: liblzma-mingw.sh DEPS_DIR TRIPLET}
triplet=${2:?usage: liblzma-mingw.sh DEPS_DIR TRIPLET}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain=$here/toolchain-$triplet.cmake
[ -f "$toolchain" ] || { echo "liblzma-mingw.sh: no toolchain file for $triplet" >&2; exit 2; }
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)
apt=$deps/apt
src=$deps/xz-utils
prefix=$deps/liblzma/$triplet

# The source package, fetched once (apt verifies the release signature and the file hashes).
if [ ! -f "$src/.version" ]; then
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  cat >"$apt/parts/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  aptopts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/parts" -o "Dir::State::Lists=$apt/lists"
           -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root -qq)
  echo "== fetching Debian's xz-utils source package"
  apt-get "${aptopts[@]}" update
  rm -rf "$src.tmp" && mkdir -p "$src.tmp"
  (cd "$src.tmp" && apt-get "${aptopts[@]}" source xz-utils >/dev/null)
  dsc=$(ls "$src.tmp"/xz-utils_*.dsc)
  version=$(sed -n 's/^Version: //p' "$dsc")
  tree=$(find "$src.tmp" -mindepth 1 -maxdepth 1 -type d -name 'xz-utils-*')
  rm -rf "$src"
  mv "$tree" "$src"
  rm -rf "$src.tmp"
  echo "$version" >"$src/.version"
fi
version=$(cat "$src/.version")

stamp="$version $(sha1sum "$toolchain" | cut -c1-12)"
if [ "$(cat "$prefix/.built" 2>/dev/null)" != "$stamp" ]; then
  echo "== building liblzma $version for $triplet"
  build=$deps/liblzma/build-$triplet
  rm -rf "$build" "$prefix"
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-ffunction-sections -fdata-sections" >/dev/null
  cmake --build "$build" --target liblzma -j "${BRV_JOBS:-$(nproc)}" >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$build/liblzma.a" "$prefix/lib/"
  cp -r "$src/src/liblzma/api/lzma.h" "$src/src/liblzma/api/lzma" "$prefix/include/"
  cp "$src/COPYING" "$prefix/COPYING"
  rm -rf "$build"
  echo "$stamp" >"$prefix/.built"
fi
