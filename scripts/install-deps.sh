#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need; silent when all are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpugixml-dev libssl-dev libcurl4-openssl-dev poppler-data
  clang libclang-rt-14-dev
  qpdf poppler-utils nlohmann-json3-dev
  libfreetype-dev libfontconfig-dev libbrotli-dev libexpat1-dev imagemagick
  libp11-kit-dev p11-kit libengine-pkcs11-openssl softhsm2 opensc
  python3-pikepdf pdftk-java openssl python3-cryptography python3-asn1crypto libnss3-tools slapd
  mupdf-tools
  default-jdk-headless libpdfbox2-java libbcprov-java libbcpkix-java libbcutil-java
  liblcms2-dev liblcms2-utils
  fontconfig fonttools opentype-sanitizer woff-tools
  fonts-dejavu-core fonts-liberation2 fonts-urw-base35 fonts-noto-cjk lmodern t1utils
  locales
  tzdata
  python3-png python3-pil pngcheck libcairo2-dev libpng-dev
  libpcre2-dev uuid-dev libfribidi-dev
  libjpeg62-turbo-dev libopenjp2-7-dev libopenjp2-7 jbig2dec
  libtiff-tools libjpeg-turbo-progs libopenjp2-tools img2pdf
  libreoffice-writer-nogui libreoffice-impress-nogui python3-olefile
  zip unzip libxml2-utils python3-docx python3-lxml
  chromium epubcheck librsvg2-bin
  python3-openpyxl python3-xlrd python3-xlwt python3-webcolors libreoffice-calc-nogui python3-xlsxwriter
  fonts-crosextra-carlito fonts-crosextra-caladea
  file libwmf-bin
  qt6-base-dev xdg-utils libglib2.0-dev gettext desktop-file-utils
  python3-ezdxf python3-matplotlib libreoffice-draw-nogui pstoedit ghostscript
  libtiff-dev libgif-dev giflib-tools libtesseract-dev tesseract-ocr tesseract-ocr-eng tesseract-ocr-deu potrace
)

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
