# The files an installation holds, relative to its prefix, sorted (sourced by the checks).
installed_files() {
  local size
  {
    echo bin/vornadel
    echo bin/vornadel-cli
    echo share/applications/vornadel.desktop
    echo share/icons/hicolor/scalable/apps/vornadel.svg
    for size in 16 22 24 32 48 64 128 256; do
      echo "share/icons/hicolor/${size}x${size}/apps/vornadel.png"
    done
    echo share/locale/en/LC_MESSAGES/vornadel.mo
    echo share/man/man1/vornadel-cli.1.gz
    echo share/man/man1/vornadel.1.gz
    echo share/metainfo/io.github.vornadel.Vornadel.metainfo.xml
    echo share/mime/packages/vornadel.xml
    echo share/vornadel/translations/vornadel_en.qm
  } | LC_ALL=C sort
}
