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

# tavinel_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# One Qt Test binary per behaviour group, run offscreen with its own temporary home.
function(tavinel_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE tavinel_common Qt6::Test ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_FORCE_STDERR_LOGGING=1;${T_ENV}")
endfunction()
