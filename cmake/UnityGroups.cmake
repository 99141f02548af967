# Unity builds: the sources of one folder are compiled in few large units of about
# VELLICOR_UNITY_LINES lines each, so a clean build parses the heavy headers rarely.
set(VELLICOR_UNITY_LINES 6000 CACHE STRING "Lines of source per unity unit")

# Puts the given sources of one folder into unity groups named <prefix>_<n>.
function(vellicor_unity_groups prefix)
  set(group 0)
  set(lines 0)
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} source_lines)
    list(LENGTH source_lines count)
    if(lines GREATER 0 AND lines GREATER_EQUAL VELLICOR_UNITY_LINES)
      math(EXPR group "${group} + 1")
      set(lines 0)
    endif()
    math(EXPR lines "${lines} + ${count}")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP "${prefix}_${group}")
  endforeach()
endfunction()

function(vellicor_unity_target target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
