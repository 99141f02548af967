#!/usr/bin/env bash
# Extracts the German interface texts of src/ into po/vellicor.pot (to stdout with --stdout).
set -euo pipefail
cd "$(dirname "$0")/.."
out=po/vellicor.pot
[ "${1:-}" = "--stdout" ] && out=-
find src \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort |
  xgettext --language=C++ --from-code=UTF-8 --keyword=TranslateText --keyword=TranslateFormat \
    --keyword=Translated --keyword=TranslatedLines --keyword=SetTranslatedText:2 --keyword=TextToTranslate \
    --keyword=RaiseStatusDetailEvent --keyword=RaiseStatusDetailEventSaveMessage --keyword=RaiseStatusTotalEvent \
    --keyword=RaiseForcedStatusDetailEvent --keyword=RaiseForcedStatusTotalEvent --keyword=RaiseErrorEvent \
    --keyword=AddDeviceMessage --keyword=DoStatus --keyword=PrepareItems:2 \
    --package-name=Vellicor --no-location --sort-output -f - -o - 2>/dev/null |
  # Pieces of composed texts without a letter (": ") need no translation.
  msggrep --msgid -E -e '[[:alpha:]]' - 2>/dev/null |
  sed -e 's/charset=CHARSET/charset=UTF-8/' -e '/^"POT-Creation-Date: /d' > "${out/#-//dev/stdout}"
