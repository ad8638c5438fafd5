# Where an installation puts things. The programs, libticora.so and the help pages share one
# folder, because Fennick and Tavinel look for each other, the control and the help beside
# themselves; bin/ holds links into it.
include(GNUInstallDirs)
set(TAVINEL_INSTALL_APPDIR "lib/tavinel" CACHE STRING
    "Folder under the prefix for the programs, libticora.so and the help pages")
# The installed programs load nothing from the build tree; the control is loaded by its full path.
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_WITH_INSTALL_RPATH OFF)
