# Shared compile settings: every target links tavinel_common.
add_library(tavinel_common INTERFACE)
target_compile_features(tavinel_common INTERFACE cxx_std_20)
target_compile_options(tavinel_common INTERFACE -Wall -Wextra -Werror)
target_compile_definitions(tavinel_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)

option(TAVINEL_SANITIZE "Build with address and undefined behaviour sanitizers" OFF)
if(TAVINEL_SANITIZE)
    target_compile_options(tavinel_common INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(tavinel_common INTERFACE -fsanitize=address,undefined)
endif()

# The Qt Core headers most tests include, compiled once for all of them (TAVINEL_TEST_PCH=OFF leaves
# it out). Only Qt Core: what <QTest> and the Gui and Widgets headers declare depends on the Qt
# modules each test links, and a header compiled for one set is of no use to another.
option(TAVINEL_TEST_PCH "Precompile the Qt headers the tests share" ON)
if(TAVINEL_TEST_PCH)
    add_executable(tavinel_test_pch ${CMAKE_CURRENT_LIST_DIR}/testpch.cpp)
    target_link_libraries(tavinel_test_pch PRIVATE tavinel_common Qt6::Core)
    target_precompile_headers(tavinel_test_pch PRIVATE
        <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QDateTime> <QDir> <QFile>
        <QTemporaryDir> <QTimer> <QProcess> <QRegularExpression> <QElapsedTimer> <QSettings> <QUrl>
        <QStandardPaths> <QCoreApplication> <QVariant> <QJsonDocument> <QJsonObject> <functional> <memory>
        <vector>)
endif()

# tavinel_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# One Qt Test binary per behaviour group, run offscreen with its own temporary home.
function(tavinel_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    # A test is mostly one file and the precompiled header: batching gains it nothing.
    # Exported symbols as the program has them, so a module a test loads shares its framework.
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF ENABLE_EXPORTS ON)
    target_link_libraries(${T_NAME} PRIVATE tavinel_common Qt6::Test ${T_LIBS})
    # The helpers tests share (tests/support), each a header.
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    if(TAVINEL_TEST_PCH)
        target_precompile_headers(${T_NAME} REUSE_FROM tavinel_test_pch)
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1;${T_ENV}")
endfunction()

# tavinel_add_library(name [INCLUDE folder ...] [USES lib ...] [PRIVATE_USES lib ...] [HIDDEN]
#                     SOURCES file ...)
# A static library of one layer. Its users see the folders named by INCLUDE (relative to the current
# source folder; the folder itself when none is named) and what it USES, nothing above it: the
# include folders follow the links, so a layer reaches only what it links (tests/layers probes it).
# HIDDEN keeps its symbols inside the shared library it is linked into.
function(tavinel_add_library name)
    cmake_parse_arguments(L "HIDDEN" "" "INCLUDE;USES;PRIVATE_USES;SOURCES" ${ARGN})
    add_library(${name} STATIC ${L_SOURCES})
    if(NOT L_INCLUDE)
        set(L_INCLUDE .)
    endif()
    set(folders "")
    foreach(folder IN LISTS L_INCLUDE)
        if(folder STREQUAL ".")
            list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR})
        else()
            list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
        endif()
    endforeach()
    target_include_directories(${name} PUBLIC ${folders})
    target_link_libraries(${name} PUBLIC tavinel_common ${L_USES})
    if(L_PRIVATE_USES)
        target_link_libraries(${name} PRIVATE ${L_PRIVATE_USES})
    endif()
    if(L_HIDDEN)
        set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    endif()
endfunction()

# tavinel_link_libc(target): a module that calls no C library function of its own is still linked
# against libc, as Debian wants of every shared library; --as-needed, the toolchain's default,
# would leave it out.
function(tavinel_link_libc target)
    # One linker argument: gcc would move a -lc of its own to the end, under --as-needed again.
    target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed,-lc,--pop-state")
endfunction()
