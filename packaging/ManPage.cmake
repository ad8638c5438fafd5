# cmake -DPROGRAM=FILE -DOUTPUT=PAGE.1.gz -DHELP2MAN=help2man -P ManPage.cmake
# The manual page of a program, made from its own --help and --version by help2man, so the page
# has one source: the help. Its one-line summary (the NAME section) is the first line of the help
# after the use lines.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help exited with ${rc}")
endif()
string(REPLACE "\n" ";" lines "${help}")
set(summary "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^(Usage:| +or:| )" AND NOT line STREQUAL "")
        set(summary "${line}")
        break()
    endif()
endforeach()
if(summary STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help has no summary line after its use")
endif()
# help2man wants it without the full stop and lower case, as in "ls - list directory contents".
string(REGEX REPLACE "\\.$" "" summary "${summary}")
string(SUBSTRING "${summary}" 0 1 first)
string(TOLOWER "${first}" first)
string(SUBSTRING "${summary}" 1 -1 rest)
get_filename_component(page "${OUTPUT}" NAME_WLE)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
set(roff "${dir}/${page}")
execute_process(COMMAND ${HELP2MAN} --no-info --section=1 "--name=${first}${rest}" --output=${roff} ${PROGRAM}
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
# Compressed as Debian keeps manual pages: the most, with no name or time in the header.
execute_process(COMMAND gzip -9nf ${roff} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${roff}")
endif()
file(RENAME ${roff}.gz ${OUTPUT})
