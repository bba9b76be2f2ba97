# The Debian package (scripts/package.sh): everything `cmake --install` puts under /usr, with
# the library dependencies computed from the binaries by dpkg-shlibdeps and the Japanese font
# the window asks for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornadel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vornadel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split files into pieces with headers and join them back")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # vornadel_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vornadel maintainers <maintainers@vornadel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis line is the summary above; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vornadel cuts a file into pieces of random size; each piece carries a small
header (source name and size, piece number and count, CRC-16), so that a set
can be checked, restored, repaired from its divide log and renamed back to its
internal names. Pieces can be disguised behind an image, and the first one can
be scrambled with the answer to a question.
.
The package holds the window program (in Japanese, or in English where the
desktop's language is not Japanese) and vornadel-cli, which runs the same
operations from the command line.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's forms ask for a Japanese Gothic face (IPAPGothic first, any other Japanese font
# after it); the Japanese texts of Qt's own buttons and dialogs ("はい"/"いいえ", the file and
# folder choosers) come with Qt's translations, without which they show in English.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic, qt6-translations-l10n")
include(CPack)
