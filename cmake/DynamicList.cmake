# Run before the core library is linked: writes the dynamic list of the library's data symbols that
# programs may hold copies of, all but vtables and type descriptions. The linker binds the library's
# own references to every other symbol (functions, vtables, type descriptions) at link time, sparing
# the dynamic linker thousands of look-ups in every process; the listed data stays interposable, so a
# program's copy of a library variable remains the only one. Type descriptions may exist twice: the
# C++ runtime compares them by name.
# Arguments: NM, OUTPUT, OBJECTS (a list of object files).
execute_process(COMMAND ${NM} -P --defined-only ${OBJECTS} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} failed on the core library's objects")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(list "{\n")
foreach(line IN LISTS lines)
  # Defined global data: nm's kinds B D G R S V u.
  if(line MATCHES "^([^ ]+) [BDGRSVu] ")
    set(name ${CMAKE_MATCH_1})
    if(NOT name MATCHES "^_ZT[VISTC]")
      string(APPEND list "  ${name};\n")
    endif()
  endif()
endforeach()
string(APPEND list "};\n")
file(WRITE ${OUTPUT} "${list}")
