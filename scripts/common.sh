# Shared by the scripts: installs what the build needs and configures a build folder.
# Sourced, not run.

STROVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
STROVIK_PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev fonts-dejavu-core
    xvfb xauth locales-all libeigen3-dev libsuitesparse-dev libopenblas0-pthread calculix-ccx
    qt6-svg-dev qt6-translations-l10n dpkg-dev poppler-utils)

ensure_packages() {
    local missing=()
    for p in "${STROVIK_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_build DIR [cmake options...]
configure_build() {
    local dir=$1
    shift
    cmake -S "$STROVIK_ROOT" -B "$dir" "$@" >/dev/null
}

build_jobs() { nproc 2>/dev/null || echo 2; }
