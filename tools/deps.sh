# deps.sh - install the Debian packages a command needs when they are missing (sourced)

# need_packages PKG...: install whichever of the packages is missing, with
# apt-get, through sudo when not root; without either, name them and stop.
need_packages() {
	local missing=() p sudo=
	if ! command -v dpkg-query >/dev/null 2>&1; then
		echo "error: not a Debian system; needs the packages: $*" >&2
		exit 1
	fi
	for p in "$@"; do
		dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null |
			grep -q 'install ok installed' || missing+=("$p")
	done
	[ ${#missing[@]} -eq 0 ] && return 0

	if [ "$(id -u)" -ne 0 ]; then
		if command -v sudo >/dev/null 2>&1; then
			sudo=sudo
		else
			echo "error: missing Debian packages: ${missing[*]}" >&2
			echo "       as root: apt-get install ${missing[*]}" >&2
			exit 1
		fi
	fi
	echo "== installing ${missing[*]}"
	$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
		$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
			--no-install-recommends "${missing[@]}" || {
		echo "error: could not install: ${missing[*]}" >&2
		exit 1
	}
}

# The packages to build and check the ppc32 unit and run it under emulation.
BUILD_PACKAGES="cmake ninja-build make gcc g++ googletest
	g++-powerpc-linux-gnu binutils-powerpc-linux-gnu qemu-user-static"

# And to run every test: the sanitizer, fuzzer and coverage builds (clang),
# the host benchmark's library, the style and manual-page checks.
TEST_PACKAGES="clang libclang-rt-14-dev llvm libbenchmark-dev
	clang-format clang-tidy mandoc"
