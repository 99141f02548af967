# The test programs, the developer tools and the benchmarks, configured with VELLICOR_TESTS.
enable_testing()
# The include check that `make test` runs, tried on a small tree of its own.
add_test(NAME check_layers_script COMMAND bash ${CMAKE_SOURCE_DIR}/tests/check-layers_test.sh)
find_package(GTest REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Test)
# The helpers the test programs and benchmarks share, compiled once for all of them.
add_library(vellicor_test_support STATIC ${CMAKE_SOURCE_DIR}/tests/TestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/TestDesktop.cpp
  ${CMAKE_SOURCE_DIR}/tests/LoopbackServer.cpp)
target_include_directories(vellicor_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(vellicor_test_support PUBLIC vellicor_core)
include(cmake/TestEntries.cmake)
# Test units share precompiled standard and GoogleTest headers, built once for each compile level of
# the test sources (the flags of a precompiled header and of its users must match).
set(VELLICOR_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <cstdint> <cstring> <filesystem>
  <fstream> <functional> <iostream> <map> <memory> <optional> <set> <sstream> <string> <vector>)
function(vellicor_test_pch part level)
  get_target_property(kind ${part} TYPE)
  set(host vellicor_test_pch_${level}_${kind})
  if(NOT TARGET ${host})
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${host}.cpp CONTENT "")
    add_library(${host} OBJECT ${CMAKE_BINARY_DIR}/${host}.cpp)
    # The host is a library, compiled as position-independent code; a program's units are compiled as
    # position-independent executable code.
    if(kind STREQUAL "EXECUTABLE")
      target_compile_options(${host} PRIVATE -fPIE)
    endif()
    # Without the time of making in the header, ccache can keep the units that use it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${host} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
    target_compile_options(${host} PRIVATE $<$<CONFIG:Debug>:-${level}>)
    target_link_libraries(${host} PRIVATE vellicor_core GTest::gtest GTest::gmock)
    target_precompile_headers(${host} PRIVATE ${VELLICOR_TEST_PCH_HEADERS})
  endif()
  target_precompile_headers(${part} REUSE_FROM ${host})
endfunction()

# A test program of the given sources. Unit tests compile at -O0, in about half the time, and do little
# work of their own. Sources with walks over the corpus or the installed fonts parse the reference tools'
# large answers in the test code: they compile at -Og in units of their own, which inlines the small
# functions that work needs at half the compile time of -O1 under the sanitizers.
# The split is by name alone, so that a build with the corpus beside it compiles the same units as one
# without, where the corpus tests only skip.
function(vellicor_test_program name)
  set(walks "AllInstalled|[Cc]orpus")
  set(light "")
  set(heavy "")
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} walk_tests REGEX "^(TEST|TEST_F|TEST_P|INSTANTIATE_TEST_SUITE_P)\\(.*(${walks})")
    if(walk_tests)
      list(APPEND heavy ${source})
    else()
      list(APPEND light ${source})
    endif()
  endforeach()
  add_executable(${name} ${light})
  set(parts ${name})
  if(heavy)
    add_library(${name}_corpus OBJECT ${heavy})
    vellicor_unity_groups(${name}_corpus ${heavy})
    target_compile_options(${name}_corpus PRIVATE $<$<CONFIG:Debug>:-Og>)
    vellicor_test_pch(${name}_corpus Og)
    target_link_libraries(${name} PRIVATE ${name}_corpus)
    list(APPEND parts ${name}_corpus)
  endif()
  vellicor_unity_groups(${name} ${light})
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
  vellicor_test_pch(${name} O0)
  foreach(part IN LISTS parts)
    vellicor_unity_target(${part})
    target_include_directories(${part} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${part} PRIVATE vellicor_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  endforeach()
  vellicor_add_tests(${name})
endfunction()

foreach(folder IN LISTS VELLICOR_FOLDERS)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(test_sources)
    string(REPLACE "/" "_" test_name "test_${folder}")
    vellicor_test_program(${test_name} ${test_sources})
  endif()
endforeach()
# The program's tests run it as a black box.
file(GLOB app_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/app/*.cpp)
vellicor_test_program(test_app ${app_test_sources})
foreach(part test_app test_app_corpus)
  if(TARGET ${part})
    target_compile_definitions(${part} PRIVATE VELLICOR_PROGRAM="$<TARGET_FILE:vellicor>")
  endif()
endforeach()
add_dependencies(test_app vellicor)
target_link_libraries(test_app PRIVATE vellicor_app)
# The public-key tests run the program, and PDFBox as a peer through a small Java program compiled here.
find_program(VELLICOR_JAVAC javac REQUIRED)
set(pubsec_peer_source ${CMAKE_SOURCE_DIR}/tests/pdf/security/PubSecPeer.java)
set(pubsec_peer_dir ${CMAKE_BINARY_DIR}/pubsec-peer)
set(pubsec_peer_jars pdfbox2 fontbox2 commons-logging bcprov bcpkix bcutil)
list(TRANSFORM pubsec_peer_jars PREPEND /usr/share/java/)
list(TRANSFORM pubsec_peer_jars APPEND .jar)
list(JOIN pubsec_peer_jars ":" pubsec_peer_jars)
add_custom_command(OUTPUT ${pubsec_peer_dir}/PubSecPeer.class
  COMMAND ${VELLICOR_JAVAC} -cp ${pubsec_peer_jars} -d ${pubsec_peer_dir} ${pubsec_peer_source}
  DEPENDS ${pubsec_peer_source} COMMENT "Compiling the PDFBox peer")
add_custom_target(pubsec_peer DEPENDS ${pubsec_peer_dir}/PubSecPeer.class)
foreach(part test_pdf_security test_pdf_security_corpus)
  if(TARGET ${part})
    target_compile_definitions(${part} PRIVATE VELLICOR_PROGRAM="$<TARGET_FILE:vellicor>"
      VELLICOR_PUBSEC_PEER_DIR="${pubsec_peer_dir}" VELLICOR_PUBSEC_PEER_JARS="${pubsec_peer_jars}")
  endif()
endforeach()
add_dependencies(test_pdf_security vellicor pubsec_peer)
# The image export's corpus walks run the program.
foreach(part test_export_image test_export_image_corpus)
  if(TARGET ${part})
    target_compile_definitions(${part} PRIVATE VELLICOR_PROGRAM="$<TARGET_FILE:vellicor>")
  endif()
endforeach()
add_dependencies(test_export_image vellicor)
# The DXF export's walks run the program.
foreach(part test_export_vector test_export_vector_corpus)
  if(TARGET ${part})
    target_compile_definitions(${part} PRIVATE VELLICOR_PROGRAM="$<TARGET_FILE:vellicor>")
  endif()
endforeach()
add_dependencies(test_export_vector vellicor)
# The raster tests compare polygon fills with cairo as a black box.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
foreach(part test_raster test_raster_corpus)
  if(TARGET ${part})
    target_link_libraries(${part} PRIVATE PkgConfig::CAIRO)
  endif()
endforeach()
foreach(part test_pdf_security_pki test_pdf_security_pki_corpus test_shell)
  if(TARGET ${part})
    target_link_libraries(${part} PRIVATE vellicor_http)
  endif()
endforeach()
# The widget tests compile as Qt's position-independent code, apart from the shared test headers.
file(GLOB ui_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/ui/*.cpp)
add_executable(test_ui ${ui_test_sources})
target_compile_options(test_ui PRIVATE $<$<CONFIG:Debug>:-O0>)
target_include_directories(test_ui PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(test_ui PRIVATE vellicor_ui vellicor_test_support Qt6::Test Qt6::Network GTest::gtest GTest::gtest_main)
# The export panel's output is compared with the command's.
target_compile_definitions(test_ui PRIVATE VELLICOR_PROGRAM="$<TARGET_FILE:vellicor>")
add_dependencies(test_ui vellicor vellicor-window)
add_dependencies(test_ui catalogues)
vellicor_add_tests(test_ui)
# The window program's tests: the window over the command line's table of formats.
file(GLOB window_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/app/window/*.cpp)
add_executable(test_window ${window_test_sources} ${CMAKE_SOURCE_DIR}/tests/ui/UiHarness.cpp)
target_compile_options(test_window PRIVATE $<$<CONFIG:Debug>:-O0>)
target_include_directories(test_window PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/ui
  ${CMAKE_SOURCE_DIR}/src/app)
target_link_libraries(test_window PRIVATE vellicor_app vellicor_ui vellicor_test_support Qt6::Test GTest::gtest
  GTest::gtest_main)
target_compile_definitions(test_window PRIVATE VELLICOR_PROGRAM="$<TARGET_FILE:vellicor>")
add_dependencies(test_window vellicor)
vellicor_add_tests(test_window)

# The page trace of the render tests and the renderer benchmark.
add_executable(render_trace tests/render/trace/render_trace.cpp)
target_include_directories(render_trace PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(render_trace PRIVATE vellicor_core)
add_dependencies(test_render render_trace)

if(VELLICOR_BENCH)
  find_package(benchmark REQUIRED)
  file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(src IN LISTS bench_sources)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tools ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE vellicor_test_support benchmark::benchmark benchmark::benchmark_main)
  endforeach()
  # The raster benchmarks run cairo and libpng as peers.
  pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng16)
  target_link_libraries(bench_polygons_png PRIVATE PkgConfig::CAIRO PkgConfig::LIBPNG)
  target_compile_definitions(bench_renderer PRIVATE VELLICOR_RENDER_TRACE="$<TARGET_FILE:render_trace>")
  add_dependencies(bench_renderer render_trace)
  # The export benchmarks run the program, one process per file, like their peers (pdftotext for text).
  foreach(name bench_txt_export bench_excel_pages bench_dxf_export bench_word_export bench_image_export
               bench_ppt_export bench_html_export bench_heavy_pages bench_window)
    target_compile_definitions(${name} PRIVATE VELLICOR_PROGRAM="$<TARGET_FILE:vellicor>")
    add_dependencies(${name} vellicor)
  endforeach()
  # The window's benchmark drives the window over the command line's table of formats.
  target_include_directories(bench_window PRIVATE ${CMAKE_SOURCE_DIR}/src/app)
  target_link_libraries(bench_window PRIVATE vellicor_app vellicor_ui Qt6::Test)
endif()

# fontdump: the fonts and the decoded text of a PDF file.
add_executable(fontdump ${CMAKE_SOURCE_DIR}/tools/fontdump.cpp)
target_include_directories(fontdump PRIVATE ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(fontdump PRIVATE vellicor_core)
