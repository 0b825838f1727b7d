#!/usr/bin/env bash
# Cross-builds the plug-in for 64-bit Windows with Debian's MinGW-w64, into build-windows/:
#
#   build-windows/PellaroPX3Control_artefacts/Release/VST3/Pellaro PX3 Control.vst3   the VST3 bundle
#   build-windows/PellaroPX3Control_artefacts/Release/Standalone/Pellaro PX3 Control.exe
#   build-windows/Pellaro-PX3-Control-<version>-Setup.exe                             the installer
#
# and the Windows test programs, which `ctest` in build-windows/ runs under Debian's Wine
# (scripts/test.sh does). What Debian has no Windows build of is built from Debian's source
# packages: hidapi's Windows backend, and the PNG and JPEG codecs JUCE's image loaders call.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# scripts/test.sh has installed them already.
[ "${PX3_SKIP_DEPS:-}" = 1 ] || bash scripts/install-deps.sh

out=$root/build-windows
sources=$out/debian-sources
deps=$out/deps
jobs=${PX3_JOBS:-$(nproc)}
toolchain=$root/cmake/WindowsToolchain.cmake
mingw_root=/usr/x86_64-w64-mingw32
mkdir -p "$out"

bash scripts/windows/fetch-debian-sources.sh "$sources" hidapi libpng1.6 libjpeg-turbo pugixml
source_of() { compgen -G "$sources/$1-*/debian" | head -n1 | xargs dirname; }

# Static libraries: the codecs for JUCE's juce_graphics, which Debian's JUCE builds against the
# system's libpng and libjpeg instead of its own copies, and pugixml. Built once per build folder.
build_dependency() {
    local name=$1; shift
    [ -f "$deps/.$name-built" ] && return
    echo "==== build $name for Windows"
    cmake -S "$(source_of "$name")" -B "$out/deps-build/$name" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_INSTALL_PREFIX="$deps" "$@" \
        > "$out/deps-build-$name.log" 2>&1 || { cat "$out/deps-build-$name.log"; exit 1; }
    cmake --build "$out/deps-build/$name" -j"$jobs" --target install >> "$out/deps-build-$name.log" 2>&1 \
        || { tail -50 "$out/deps-build-$name.log"; exit 1; }
    touch "$deps/.$name-built"
}

# zlib is Debian's MinGW build (libz-mingw-w64-dev); its static archive, never the DLL's import library.
build_dependency libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY="$mingw_root/lib/libz.a" -DZLIB_INCLUDE_DIR="$mingw_root/include"
build_dependency libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
# JUCE reads the library's private declarations too; Debian's libjpeg62-turbo-dev installs them as well.
cp "$(source_of libjpeg-turbo)/jpegint.h" "$deps/include/"
# JUCE includes jpeglib.h inside a namespace of its own and names jpeglibNamespace::boolean, which
# the header skips where Windows' rpcndr.h already declared a global one. Declared in any case:
# both are unsigned char, so the library's types stay the same.
sed -i '/#ifndef __RPCNDR_H__/,/#endif/{/#ifndef __RPCNDR_H__/d;/#endif/d}' "$deps/include/jconfig.h"
build_dependency pugixml -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF

echo "==== configure build-windows"
cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DPX3_WINDOWS_DEPS="$deps" -DPX3_HIDAPI_SOURCE="$(source_of hidapi)" \
    -DCMAKE_PREFIX_PATH="$deps" -DPX3_BUILD_BENCHMARKS=OFF \
    "$@" > "$out/configure.log" 2>&1 || { cat "$out/configure.log"; exit 1; }

echo "==== build build-windows"
cmake --build "$out" -j"$jobs"
