# Unity builds: the sources of one folder are compiled in as few units as keep each under
# VELLICOR_UNITY_MAX_LINES lines, of about equal size, so a clean build parses the heavy headers and
# generates the code of their inline functions rarely; a unit of 8,000 lines still rebuilds within
# a minute when one of its files changes.
set(VELLICOR_UNITY_MAX_LINES 8000 CACHE STRING "Lines of source per unity unit, at most")

# Puts the given sources of one folder into unity groups named <prefix>_<n>.
function(vellicor_unity_groups prefix)
  set(counts "")
  set(total 0)
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} source_lines)
    list(LENGTH source_lines count)
    list(APPEND counts ${count})
    math(EXPR total "${total} + ${count}")
  endforeach()
  math(EXPR groups "(${total} + ${VELLICOR_UNITY_MAX_LINES} - 1) / ${VELLICOR_UNITY_MAX_LINES}")
  if(groups LESS 1)
    set(groups 1)
    set(total 1)
  endif()
  # A file joins the group its middle line falls into.
  set(before 0)
  set(names "")
  foreach(source count IN ZIP_LISTS ARGN counts)
    math(EXPR group "(${before} + ${count} / 2) * ${groups} / ${total}")
    math(EXPR before "${before} + ${count}")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${prefix}_${group}")
    list(APPEND names "${prefix}_${group}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${prefix}_groups ${names} PARENT_SCOPE)
endfunction()

# Compiles the units of the named unity groups of a target with extra options. The units are written
# when the build is generated, so their properties are set by path; options on the files themselves
# would keep them out of the units.
function(vellicor_unity_group_options target groups)
  foreach(group IN LISTS groups)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/Unity/unity_${group}_cxx.cxx
      PROPERTIES COMPILE_OPTIONS "${ARGN}")
  endforeach()
endfunction()

function(vellicor_unity_target target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
