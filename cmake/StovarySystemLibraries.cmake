# The system libraries found through pkg-config, each looked up once here so
# that every folder below (sources, tests, benchmarks) links the same target.
find_package(PkgConfig REQUIRED)
pkg_check_modules(STOVARY_XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(STOVARY_XCB_XKB REQUIRED IMPORTED_TARGET xcb-xkb)
# Following the owner of a selection (the compositing manager's).
pkg_check_modules(STOVARY_XCB_XFIXES REQUIRED IMPORTED_TARGET xcb-xfixes)
pkg_check_modules(STOVARY_XI REQUIRED IMPORTED_TARGET x11 xi)
pkg_check_modules(STOVARY_TAGLIB REQUIRED IMPORTED_TARGET taglib)
# The desktop's reduce-motion switch, read through GSettings.
pkg_check_modules(STOVARY_GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(STOVARY_JSC REQUIRED IMPORTED_TARGET javascriptcoregtk-4.1)
pkg_check_modules(OPENBLAS REQUIRED IMPORTED_TARGET openblas)
# Regular expressions compiled for whole matches only (QRegularExpression's engine).
pkg_check_modules(STOVARY_PCRE2 REQUIRED IMPORTED_TARGET libpcre2-16)
pkg_check_modules(STOVARY_XTST REQUIRED IMPORTED_TARGET x11 xtst)
# The panel's rounded outline without a compositor: the SHAPE extension.
pkg_check_modules(STOVARY_XEXT REQUIRED IMPORTED_TARGET x11 xext)
