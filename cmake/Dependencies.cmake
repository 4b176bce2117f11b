# Every dependency is a Debian package (scripts/setup installs them).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
# The desktop's screen-saver settings and idle time on X11.
pkg_check_modules(XLIB REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XSCREENSAVER REQUIRED IMPORTED_TARGET xscrnsaver)
