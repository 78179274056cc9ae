# A Debian package of the installed tree: cpack -G DEB in the build folder
# makes lumbra_<version>_<arch>.deb. The libraries it needs are found from the
# binaries by dpkg-shlibdeps (Qt's X11 and off-screen platform plugins come
# with its GUI library).
set(CPACK_PACKAGE_NAME lumbra)
set(CPACK_PACKAGE_VENDOR "Lumbra")
set(CPACK_PACKAGE_CONTACT "Lumbra developers <lumbra@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show, print and re-indent Visual Basic source")
set(CPACK_PACKAGE_DESCRIPTION "Lumbra reads Visual Basic 3 and 4 code modules, forms saved as text,
classes and project files, recomputes the indentation of every line from the
block structure, shows the listing in a window and prints it on paper or to
PDF with page headings, columns, procedure contents pages, connector lines and
marks for wrapped lines. lmbr --text re-indents files without a window.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed programs carry no debugging information (the GUI module would be ten times its size).
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The listing's default font is Courier: this gives it Nimbus Mono PS with its
# italic; without it the listing falls back to DejaVu Sans Mono.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-urw-base35")
# A window of its own on Wayland; without it Qt uses X11 through XWayland.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")

include(CPack)
