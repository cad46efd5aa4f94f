#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; only the missing ones.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libstb-dev fonts-dejavu-core nlohmann-json3-dev libtweeny-dev libbox2d-dev
  libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev libcli11-dev libtomlplusplus-dev
  libgtest-dev libgmock-dev libbenchmark-dev librsvg2-bin desktop-file-utils
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The integration tests' npm packages need npm. A Node.js that already brings its own npm (such as
# NodeSource's nodejs) conflicts with Debian's npm package, so npm is only installed when absent.
command -v npm > /dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
