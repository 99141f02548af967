# ctest entries of a GoogleTest program, listed when ctest starts. Tests are named for the data they walk:
# "Corpus" (any case) in a suite or case name needs the PDF corpus, "AllInstalled" in a suite name walks
# the fonts or CMaps installed on the machine. Each walk is an entry of its own, so that heavy walks and
# their shards run side by side; so is each corpus test where the corpus is present. Without it, the
# corpus tests of a program only skip, and they share one entry, "<program>:corpus absent". The other
# tests of a suite share one entry and one process, which saves the sanitizer's start-up per test, as
# the entry "<program>:<suite>" (suites of one name may lie in two programs); suites that the costs file
# does not list, those under a second, share entries "<program>:<suite> and <n> more". A failing entry's
# output names its case.
set(VELLICOR_TEST_ENTRIES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestEntries.cmake)
# ctest starts the costliest entries first. On a first run it has no timing data of its own: the entries'
# seconds from an earlier run (scripts/test-costs.sh) stand in, so that the long entries do not start last.
set(VELLICOR_TEST_COSTS_FILE ${CMAKE_CURRENT_LIST_DIR}/TestCosts.txt)

# The corpus folder the test programs use: $VELLICOR_CORPUS, else ../shared/corpus/pdf beside the source
# tree (as `test::CorpusDir()`); empty when it is absent.
function(vellicor_corpus_dir out source_dir)
  if(DEFINED ENV{VELLICOR_CORPUS} AND NOT "$ENV{VELLICOR_CORPUS}" STREQUAL "")
    set(dir "$ENV{VELLICOR_CORPUS}")
  else()
    set(dir "${source_dir}/../shared/corpus/pdf")
  endif()
  if(IS_DIRECTORY "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# The reference tools' processes are short: a JVM that compiles with its client compiler alone and
# collects on one thread spends a third of the processor time of one with the defaults, and Tesseract's
# worker threads wait busily for each other while ctest runs tests side by side on every processor.
set(VELLICOR_TOOL_ENVIRONMENT "JAVA_TOOL_OPTIONS=-XX:TieredStopAtLevel=1 -XX:+UseSerialGC;OMP_THREAD_LIMIT=1")

function(vellicor_add_tests target)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(VELLICOR_TEST_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(VELLICOR_TEST_LIST_STEM [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_entries]==])
set(VELLICOR_TEST_SOURCE_DIR [==[${CMAKE_SOURCE_DIR}]==])
set(VELLICOR_TEST_COSTS_FILE [==[${VELLICOR_TEST_COSTS_FILE}]==])
set(VELLICOR_TEST_ENVIRONMENT [==[VELLICOR_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp;${VELLICOR_TOOL_ENVIRONMENT}]==])
set(VELLICOR_TEST_WORKDIR [==[${CMAKE_BINARY_DIR}]==])
include([==[${VELLICOR_TEST_ENTRIES_SCRIPT}]==])
vellicor_include_test_entries()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Run by ctest: the entries of the program for the corpus as it is now, listed again when the program,
# this script or the corpus' presence changed.
macro(vellicor_include_test_entries)
  vellicor_corpus_dir(VELLICOR_TEST_CORPUS "${VELLICOR_TEST_SOURCE_DIR}")
  if(VELLICOR_TEST_CORPUS)
    set(VELLICOR_TEST_LIST "${VELLICOR_TEST_LIST_STEM}_corpus.cmake")
  else()
    set(VELLICOR_TEST_LIST "${VELLICOR_TEST_LIST_STEM}_nocorpus.cmake")
  endif()
  if(NOT EXISTS "${VELLICOR_TEST_LIST}" OR "${VELLICOR_TEST_PROGRAM}" IS_NEWER_THAN "${VELLICOR_TEST_LIST}"
     OR "${VELLICOR_TEST_ENTRIES_SCRIPT}" IS_NEWER_THAN "${VELLICOR_TEST_LIST}"
     OR "${VELLICOR_TEST_COSTS_FILE}" IS_NEWER_THAN "${VELLICOR_TEST_LIST}")
    vellicor_write_test_entries()
  endif()
  include("${VELLICOR_TEST_LIST}")
endmacro()

# Sets cost_<entry> for each line "<seconds> <entry>" of the costs file. A shared entry is also known by
# its first suite ("<program>:<suite> and"), as a suite added to the program changes its count.
macro(vellicor_read_test_costs)
  if(EXISTS "${VELLICOR_TEST_COSTS_FILE}")
    file(STRINGS "${VELLICOR_TEST_COSTS_FILE}" cost_lines REGEX "^[0-9.]+ ")
    foreach(cost_line IN LISTS cost_lines)
      string(REGEX MATCH "^([0-9.]+) (.*)$" cost_line "${cost_line}")
      set(cost_seconds "${CMAKE_MATCH_1}")
      set("cost_${CMAKE_MATCH_2}" "${cost_seconds}")
      if(CMAKE_MATCH_2 MATCHES "^(.* and )[0-9]+ more$")
        set("cost_${CMAKE_MATCH_1}" "${cost_seconds}")
      endif()
    endforeach()
  endif()
endmacro()

# Appends the entry to `out`: its command, the common properties and its cost, the measured one when
# the costs file has it, else the default.
function(vellicor_append_entry name filter default_cost extra)
  set(cost "${default_cost}")
  if(DEFINED "cost_${name}")
    set(cost "${cost_${name}}")
  elseif(name MATCHES "^(.* and )[0-9]+ more$")
    if(DEFINED "cost_${CMAKE_MATCH_1}")
      set(cost "${cost_${CMAKE_MATCH_1}}")
    endif()
  endif()
  string(APPEND out "add_test([==[${name}]==] [==[${VELLICOR_TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES ${common} COST ${cost}${extra})\n")
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Appends the entry that runs the given suites but the excluded cases.
function(vellicor_append_suites_entry name suites excluded)
  list(TRANSFORM suites APPEND ".*")
  list(JOIN suites ":" filter)
  if(excluded)
    list(JOIN excluded ":" excluded)
    string(APPEND filter "-${excluded}")
  endif()
  vellicor_append_entry("${name}" "${filter}" 0 "")
  set(out "${out}" PARENT_SCOPE)
endfunction()

# Suites that take under a second share an entry, VELLICOR_SUITES_PER_ENTRY at a time: each process
# costs the sanitizers' start-up and exit, a tenth of a second, more than most of these suites.
set(VELLICOR_SUITES_PER_ENTRY 16)
macro(vellicor_append_short_suites)
  if(short_suites)
    list(GET short_suites 0 first)
    list(LENGTH short_suites count)
    if(count EQUAL 1)
      set(name "${program}:${first}")
    else()
      math(EXPR others "${count} - 1")
      set(name "${program}:${first} and ${others} more")
    endif()
    vellicor_append_suites_entry("${name}" "${short_suites}" "${short_excluded}")
    set(short_suites "")
    set(short_excluded "")
  endif()
endmacro()

# Lists the program's tests and writes their entries to VELLICOR_TEST_LIST.
function(vellicor_write_test_entries)
  if(NOT EXISTS "${VELLICOR_TEST_PROGRAM}")
    file(WRITE "${VELLICOR_TEST_LIST}" "add_test([==[${VELLICOR_TEST_PROGRAM}_NOT_BUILT]==] [==[${VELLICOR_TEST_PROGRAM}]==])\n")
    return()
  endif()
  execute_process(COMMAND "${VELLICOR_TEST_PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${VELLICOR_TEST_WORKDIR}"
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${VELLICOR_TEST_PROGRAM} could not list its tests (${status}):\n${listing}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set("cases_${suite}" "")
    elseif(line MATCHES "^  ([^ ]+)$" AND DEFINED suite)
      list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  get_filename_component(program "${VELLICOR_TEST_PROGRAM}" NAME)
  set(out "")
  set(common "ENVIRONMENT [==[${VELLICOR_TEST_ENVIRONMENT}]==] WORKING_DIRECTORY [==[${VELLICOR_TEST_WORKDIR}]==]")
  set(skipped_corpus "")
  set(short_suites "")
  set(short_excluded "")
  vellicor_read_test_costs()
  foreach(suite IN LISTS suites)
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      continue()
    endif()
    set(alone "")
    set(elsewhere "")
    set(shared 0)
    foreach(case IN LISTS "cases_${suite}")
      if(case MATCHES "^DISABLED_")
        continue()
      endif()
      string(TOLOWER "${suite}.${case}" lower)
      if(suite MATCHES "AllInstalled" OR (lower MATCHES "corpus" AND VELLICOR_TEST_CORPUS))
        list(APPEND alone "${suite}.${case}")
      elseif(lower MATCHES "corpus")
        list(APPEND elsewhere "${suite}.${case}")
      else()
        set(shared 1)
      endif()
    endforeach()
    foreach(name IN LISTS alone)
      vellicor_append_entry("${name}" "${name}" 10 " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
    endforeach()
    list(APPEND skipped_corpus ${elsewhere})
    if(shared)
      list(APPEND alone ${elsewhere})
      if(DEFINED "cost_${program}:${suite}")
        vellicor_append_suites_entry("${program}:${suite}" "${suite}" "${alone}")
      else()
        list(APPEND short_suites "${suite}")
        list(APPEND short_excluded ${alone})
        list(LENGTH short_suites count)
        if(count EQUAL VELLICOR_SUITES_PER_ENTRY)
          vellicor_append_short_suites()
        endif()
      endif()
    endif()
  endforeach()
  vellicor_append_short_suites()
  # Passes when every one of them skipped; a failure among them fails it.
  if(skipped_corpus)
    list(JOIN skipped_corpus ":" filter)
    vellicor_append_entry("${program}:corpus absent" "${filter}" 0 "")
  endif()
  file(WRITE "${VELLICOR_TEST_LIST}" "${out}")
endfunction()
