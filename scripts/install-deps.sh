#!/usr/bin/env bash
# Installs the Debian packages the programs need to build and run; with --tests also those that the tests
# and benchmarks need. Silent when all are present.
#   scripts/install-deps.sh [--tests]
set -euo pipefail

# The build, and what the programs load, start or read at run time.
packages=(
  cmake ninja-build g++ pkg-config make ccache lld gettext
  zlib1g-dev libdeflate-dev libpugixml-dev libssl-dev libcurl4-openssl-dev poppler-data
  libfreetype-dev libfontconfig-dev libbrotli-dev libexpat1-dev libpng-dev
  libp11-kit-dev p11-kit liblcms2-dev
  libpcre2-dev uuid-dev libfribidi-dev
  libjpeg62-turbo-dev libopenjp2-7-dev libopenjp2-7 jbig2dec
  libtiff-dev libgif-dev libtesseract-dev tesseract-ocr tesseract-ocr-eng tesseract-ocr-deu potrace
  qt6-base-dev xdg-utils libglib2.0-dev libpulse-dev
  fontconfig fonts-dejavu-core fonts-liberation2 fonts-urw-base35 fonts-crosextra-carlito fonts-crosextra-caladea
  locales libc-l10n tzdata
)

# The tests: the sanitizer build, the reference tools and readers the tests compare with, their fixtures' fonts.
test_packages=(
  clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcairo2-dev
  qpdf poppler-utils mupdf-tools imagemagick ghostscript pstoedit
  libengine-pkcs11-openssl softhsm2 opensc
  python3-pikepdf pdftk-java openssl python3-cryptography python3-asn1crypto libnss3-tools slapd
  default-jdk-headless libpdfbox2-java libbcprov-java libbcpkix-java libbcutil-java
  liblcms2-utils fonttools opentype-sanitizer woff-tools
  fonts-noto-cjk lmodern t1utils
  python3-png python3-pil pngcheck
  libtiff-tools libjpeg-turbo-progs libopenjp2-tools img2pdf giflib-tools
  libreoffice-writer-nogui libreoffice-impress-nogui libreoffice-calc-nogui libreoffice-draw-nogui python3-olefile
  zip unzip libxml2-utils python3-docx python3-lxml
  chromium epubcheck librsvg2-bin
  python3-openpyxl python3-xlrd python3-xlwt python3-webcolors python3-xlsxwriter
  file libwmf-bin desktop-file-utils
  pulseaudio pulseaudio-utils
  python3-ezdxf python3-matplotlib
)

[ "${1:-}" = "--tests" ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
# The directory tests start slapd themselves; the package is to make no database of its own.
echo "slapd slapd/no_configuration boolean true" | $SUDO debconf-set-selections
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
