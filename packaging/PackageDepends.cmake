# Run by cpack once the package's tree is staged (CPACK_PRE_BUILD_SCRIPTS): the Depends of the
# package, found by dpkg-shlibdeps from its programs and libraries. CPack's own run of it is off,
# because with it CPack also writes maintainer scripts that call ldconfig; the libraries here are
# private (loaded through the programs' $ORIGIN run path), so the package needs no scripts at all.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB elves LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/${CPACK_TAVINEL_APPDIR}/*")
set(binaries)
foreach(file IN LISTS elves)
    file(READ "${root}/${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        list(APPEND binaries "${file}")
    endif()
endforeach()
if(NOT binaries)
    message(FATAL_ERROR "PackageDepends: no programs in ${root}/usr/${CPACK_TAVINEL_APPDIR}")
endif()
# dpkg-shlibdeps wants a control file, and DEBIAN/ to find the tree that $ORIGIN stands in.
file(WRITE "${root}/debian/control" "")
file(MAKE_DIRECTORY "${root}/DEBIAN")
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -l${root}/usr/${CPACK_TAVINEL_APPDIR} -O ${binaries}
    WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE found RESULT_VARIABLE rc ERROR_VARIABLE errors
    OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${root}/debian" "${root}/DEBIAN")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
endif()
string(REGEX REPLACE "^.*Depends=" "" found "${found}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${found}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
