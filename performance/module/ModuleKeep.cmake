# cmake -DMODULE=libtavinel_performance.so -DOUTPUT=keep.ld -P ModuleKeep.cmake
# Writes a linker script that names every symbol the module leaves to the program loading it, so
# that each program linking the calls links the objects that define them too (the linker leaves an
# archive's objects out that nothing of the program itself asks for).
execute_process(COMMAND nm -D --undefined-only ${MODULE} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm cannot read ${MODULE}")
endif()
string(REGEX MATCHALL "U [^\n@]+\n" undefined "${listing}")
set(script "/* Made by ModuleKeep.cmake from ${MODULE}. */\n")
foreach(line IN LISTS undefined)
    string(REGEX REPLACE "^U ([^\n]+)\n$" "\\1" symbol "${line}")
    string(APPEND script "EXTERN(${symbol})\n")
endforeach()
file(WRITE ${OUTPUT}.new "${script}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
