# Read by ctest (see qvs_tests): registers one test per GoogleTest suite of a test program, which
# runs that suite's tests in one process. Starting a sanitized program that links Qt costs about
# half a second, more than most single tests take, so a process per suite rather than per test
# keeps the run short while a failure still names its suite and, in its output, its tests.
#
# Expects QVS_SUITES_PROGRAM (the test program), QVS_SUITES_PREFIX (put before each suite's name,
# so that suites of the same name in two programs stay apart), QVS_SUITES_DIR (working folder),
# QVS_SUITES_LISTING (where the suites found are kept until the program changes) and
# QVS_SUITES_TIMEOUT (seconds).

function(_qvs_write_suites)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${QVS_SUITES_PROGRAM}" --gtest_list_tests
                  WORKING_DIRECTORY "${QVS_SUITES_DIR}"
                  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result
                  TIMEOUT 120)
  set(_script "")
  if(NOT _result EQUAL 0)
    # The listing failed: one test that lists again, so that the failure shows in the run with
    # the program's own output instead of the program's tests silently missing.
    string(APPEND _script
      "add_test([==[${QVS_SUITES_PREFIX}listing]==] [==[${QVS_SUITES_PROGRAM}]==] --gtest_list_tests)\n"
      "set_tests_properties([==[${QVS_SUITES_PREFIX}listing]==] PROPERTIES WORKING_DIRECTORY "
      "[==[${QVS_SUITES_DIR}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  else()
    string(REPLACE "\n" ";" _lines "${_listing}")
    foreach(_line IN LISTS _lines)
      # A suite's line starts in the first column and ends its name with a dot; a typed or
      # parameterised suite's line may go on with a comment. Its tests' lines are indented.
      if(_line MATCHES "^([A-Za-z0-9_/]+)\\.")
        set(_suite "${CMAKE_MATCH_1}")
        set(_name "${QVS_SUITES_PREFIX}${_suite}")
        string(APPEND _script
          "add_test([==[${_name}]==] [==[${QVS_SUITES_PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==])\n"
          "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY [==[${QVS_SUITES_DIR}]==] "
          "TIMEOUT ${QVS_SUITES_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
      endif()
    endforeach()
  endif()
  # Written aside and put in place by renaming: the tests run through sudo, so the listing may be
  # root's, and a later run by the user who owns the build folder may replace it but not write
  # into it. A run that reads the listing meanwhile finds the old one or the new one, never half.
  string(RANDOM LENGTH 12 _tag)
  set(_aside "${QVS_SUITES_LISTING}.${_tag}")
  file(WRITE "${_aside}" "${_script}")
  file(RENAME "${_aside}" "${QVS_SUITES_LISTING}")
endfunction()

if(NOT EXISTS "${QVS_SUITES_PROGRAM}")
  # Not built (a build that stopped early): the missing program is reported as a failed test.
  add_test("${QVS_SUITES_PREFIX}NOT_BUILT" "${QVS_SUITES_PROGRAM}")
else()
  if(NOT EXISTS "${QVS_SUITES_LISTING}" OR "${QVS_SUITES_PROGRAM}" IS_NEWER_THAN "${QVS_SUITES_LISTING}")
    _qvs_write_suites()
  endif()
  include("${QVS_SUITES_LISTING}")
endif()
