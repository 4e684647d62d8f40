# One library target per folder: its sources are the folder's own .cpp files. Its tests are
# <folder>/tests/*_test.cpp, linked into one test program per folder, with the folder's
# <folder>/tests/*_fixture.cpp compiled once into a library beside it; its benchmarks are
# <folder>/bench/*_bench.cpp.

#
# Every library compiles under the precompiled header of the standard library that all libraries
# share (see _qvs_library_pch_target), so a file added to a folder gets it without a word in any
# CMake file.
function(qvs_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/libs ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  _qvs_library_pch_target(_pch)
  target_precompile_headers(${name} REUSE_FROM ${_pch})
endfunction()

# The standard library headers that most files of the tree include.
set(QVS_STD_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdio> <cstring> <filesystem> <functional> <map>
  <memory> <mutex> <optional> <set> <string> <string_view> <thread> <unordered_map> <utility> <vector>)

# The precompiled header the libraries share: the standard library only. Measured on 2 cores with
# the sanitizers on, it takes about a tenth off the plain libraries' compile time, while a header
# of the Qt modules made the libraries that use Qt slower (each compile loads a 300 MB header, and
# the sanitizers' code generation, not the parsing, is most of their time). The Qt modules'
# definitions do not touch the standard headers, so the libraries that use Qt share it too.
function(_qvs_library_pch_target result)
  if(NOT TARGET qvs_lib_pch)
    add_library(qvs_lib_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    target_precompile_headers(qvs_lib_pch PRIVATE ${QVS_STD_PCH_HEADERS})
  endif()
  set(${result} qvs_lib_pch PARENT_SCOPE)
endfunction()

# Whether the target uses Qt, directly or through the libraries it links.
function(_qvs_uses_qt target result)
  _qvs_qt_modules(${target} _modules)
  if(_modules)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The Qt modules the target uses, directly or through the libraries it links, sorted (Svg and
# Widgets bring Gui and Core, whose definitions every Widgets user has anyway).
function(_qvs_qt_modules target result)
  set(_seen)
  set(_pending ${target})
  set(_modules)
  while(_pending)
    list(POP_FRONT _pending _current)
    if(_current IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_current})
    if(_current MATCHES "^Qt6::(.*)$")
      list(APPEND _modules ${CMAKE_MATCH_1})
      continue()
    endif()
    if(TARGET ${_current})
      get_target_property(_type ${_current} TYPE)
      get_target_property(_links ${_current} INTERFACE_LINK_LIBRARIES)
      if(NOT _type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(_own ${_current} LINK_LIBRARIES)
        if(_own)
          list(APPEND _links ${_own})
        endif()
      endif()
      foreach(_link IN LISTS _links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _link "${_link}")
        if(_link AND NOT _link MATCHES "^\\$<")
          list(APPEND _pending ${_link})
        endif()
      endforeach()
    endif()
  endwhile()
  list(REMOVE_DUPLICATES _modules)
  list(SORT _modules)
  set(${result} ${_modules} PARENT_SCOPE)
endfunction()

# Test programs and the object libraries linked into them are compiled alike, so that one
# precompiled header serves all of them (the compiler refuses a header made with other code-model
# or optimisation settings): as position-independent code (-fPIC, which Qt asks of its users
# anyway), and unoptimised, which halves their compile time; the code under test keeps the
# preset's optimisation.
function(_qvs_test_code target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fPIC -O0)
endfunction()

# A test program is linked at a fixed address: every ctest test starts its program anew, and a
# position-independent program of this size (sanitizers' metadata, vtables, string tables) spends
# most of a short test's time applying a million relocations at start-up.
function(_qvs_test_program target)
  target_link_options(${target} PRIVATE -no-pie)
endfunction()

# Qt's test library with the same definitions in every folder. Qt's own target defines the folders
# of the target that uses it, which would make the shared precompiled header unusable outside the
# folder that built it; no test looks up files by those folders.
function(_qvs_qt_test_target)
  if(NOT TARGET qvs_qt_test)
    add_library(qvs_qt_test INTERFACE)
    target_link_libraries(qvs_qt_test INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
    target_include_directories(qvs_qt_test INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(qvs_qt_test INTERFACE QT_TESTLIB_LIB QT_TESTCASE_BUILDDIR="${PROJECT_BINARY_DIR}"
                                                     QT_TESTCASE_SOURCEDIR="${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# The precompiled headers every test program shares: GoogleTest and the standard library, and in
# the test programs of Qt folders also the Qt modules the widgets use. Each set is compiled once
# in the build, by a target of its own, and reused by every test target.
function(_qvs_test_pch_target qt result)
  if(qt)
    set(_name qvs_test_pch_qt)
  else()
    set(_name qvs_test_pch)
  endif()
  if(NOT TARGET ${_name})
    add_library(${_name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    _qvs_test_code(${_name})
    target_link_libraries(${_name} PRIVATE GTest::gtest)
    target_precompile_headers(${_name} PRIVATE
      <gtest/gtest.h> <algorithm> <atomic> <chrono> <cstdint> <filesystem> <functional> <memory>
      <mutex> <optional> <string> <thread> <vector>)
    if(qt)
      _qvs_qt_test_target()
      target_link_libraries(${_name} PRIVATE Qt6::Widgets qvs_qt_test)
      target_precompile_headers(${_name} PRIVATE <QtWidgets/QtWidgets> <QtTest/QTest>)
    endif()
  endif()
  set(${result} ${_name} PARENT_SCOPE)
endfunction()

# Test files are compiled in batches, several to one compiler run: most of a test file's compile
# time goes to instantiating the same GoogleTest, Qt and standard templates again, which a batch
# does once. So that a batch means the same as its files compiled apart, each test file keeps
# everything it declares in a namespace named after the file (the file `foo_test.cpp` in
# `namespace foo_test`); a file-local name can then neither clash with nor silently overload a
# name of another file of its batch.
function(_qvs_unity_tests target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

function(qvs_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT QVS_BUILD_TESTS)
    return()
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB _fixtures CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_fixture.cpp)
  _qvs_uses_qt(${name} _qt)
  _qvs_test_pch_target("${_qt}" _pch)

  set(_exe ${name}_tests)
  set(_uses ${name} ${ARG_LIBS} testing GTest::gtest GTest::gmock)
  if(_qt)
    _qvs_qt_test_target()
    list(APPEND _uses qvs_qt_test)
  endif()
  add_executable(${_exe} ${_tests})
  _qvs_test_code(${_exe})
  _qvs_test_program(${_exe})
  target_include_directories(${_exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  # The objects of an object library go into the programs that link it directly.
  target_link_libraries(${_exe} PRIVATE testing_main ${_uses})
  if(_qt)
    target_link_libraries(${_exe} PRIVATE testing_widgets)
  endif()
  target_precompile_headers(${_exe} REUSE_FROM ${_pch})
  _qvs_unity_tests(${_exe})
  if(_fixtures)
    add_library(${name}_test_fixtures OBJECT ${_fixtures})
    _qvs_test_code(${name}_test_fixtures)
    target_include_directories(${name}_test_fixtures PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${name}_test_fixtures PUBLIC ${_uses})
    target_precompile_headers(${name}_test_fixtures REUSE_FROM ${_pch})
    target_link_libraries(${_exe} PRIVATE ${name}_test_fixtures)
  endif()
  # One test per suite, found when ctest runs (see QvsTestSuites.cmake).
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${_exe}_suites_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(QVS_SUITES_PROGRAM [==[$<TARGET_FILE:${_exe}>]==])
set(QVS_SUITES_PREFIX [==[${name}.]==])
set(QVS_SUITES_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(QVS_SUITES_LISTING [==[${CMAKE_CURRENT_BINARY_DIR}/${_exe}_suites.cmake]==])
set(QVS_SUITES_TIMEOUT 900)
include([==[${PROJECT_SOURCE_DIR}/cmake/QvsTestSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

function(qvs_benchmarks name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT QVS_BUILD_BENCHMARKS)
    return()
  endif()
  file(GLOB _benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(_bench IN LISTS _benches)
    get_filename_component(_base ${_bench} NAME_WE)
    add_executable(${name}_${_base} ${_bench})
    target_link_libraries(${name}_${_base} PRIVATE testing_bench_main ${name} ${ARG_LIBS} testing benchmark::benchmark)
  endforeach()
endfunction()

# The folder `help/<folder>` of the program's sources, of HTML help pages, stands beside the
# program: copied there whenever one of its pages changes, and installed beside it.
function(qvs_help_folder program folder)
  file(GLOB _pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/${folder}/*)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/help.stamp)
  add_custom_command(OUTPUT ${_stamp}
                     COMMAND ${CMAKE_COMMAND} -E rm -rf $<TARGET_FILE_DIR:${program}>/${folder}
                     COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/help/${folder}
                             $<TARGET_FILE_DIR:${program}>/${folder}
                     COMMAND ${CMAKE_COMMAND} -E touch ${_stamp}
                     DEPENDS ${_pages})
  add_custom_target(${program}_help DEPENDS ${_stamp})
  add_dependencies(${program} ${program}_help)
  include(GNUInstallDirs)
  install(DIRECTORY help/${folder} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
