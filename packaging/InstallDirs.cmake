# Where an installation puts things. The programs, libticora.so and the help pages share one
# folder, because Fennick and Tavinel look for each other, the control and the help beside
# themselves; bin/ holds links into it.
include(GNUInstallDirs)
set(TAVINEL_INSTALL_APPDIR "lib/tavinel" CACHE STRING
    "Folder under the prefix for the programs, libticora.so and the help pages")
# The installed programs load nothing from the build tree; the control is loaded by its full path.
# The build tree has the same layout (bin/ holds what the folder holds), so the programs are linked
# with this path once: no room left for a rewrite at install, whose empty entries would have the
# loader look for every library in the current folder first.
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
