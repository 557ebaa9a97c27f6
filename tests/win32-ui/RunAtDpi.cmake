# Runs the window tests under wine at another DPI, in a wine prefix of their own so that the tests
# running beside them keep 96 DPI: sets wine's LogPixels (both places wine reads it) and runs.
# -DWINE=wine64 -DPREFIX=folder -DDPI=120 -DTEST=win32_ui_tests.exe -DFILTER=gtest-filter
#
# Every wine call writes to files, never to a pipe of this script: the wineserver and the services
# that a first call starts live on and would hold such a pipe open, and the test would never end.
# The prefix's wineserver is stopped at the end, so nothing of it outlives the test.
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
set(ENV{VX_EXPECT_DPI} ${DPI})
get_filename_component(wine_dir ${WINE} DIRECTORY)
set(wineserver ${wine_dir}/wineserver)
set(log ${PREFIX}-${DPI}.log)

function(stop_and_fail text)
    execute_process(COMMAND ${wineserver} -k INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
    message(FATAL_ERROR "${text}")
endfunction()

file(MAKE_DIRECTORY ${PREFIX})
execute_process(COMMAND ${wineserver} -p INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
if(NOT EXISTS ${PREFIX}/drive_c/windows)
    execute_process(COMMAND ${WINE} wineboot --init INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
endif()
foreach(key "HKCU\\Control Panel\\Desktop" "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts")
    execute_process(COMMAND ${WINE} reg add ${key} /v LogPixels /t REG_DWORD /d ${DPI} /f
        RESULT_VARIABLE code INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
    if(NOT code EQUAL 0)
        stop_and_fail("cannot set LogPixels in ${key}")
    endif()
endforeach()
# The first window after a change of DPI is slow to come (wine redoes its fonts): a first run of
# one small case takes that time, so that the cases that wait for the window do not.
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${WINE} ${TEST}
    --gtest_filter=ErrorDetailsWin32Test.IsBuiltWithTheFixedLayout
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${WINE} ${TEST} --gtest_filter=${FILTER}
    RESULT_VARIABLE code INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}.err)
file(READ ${log} out)
file(READ ${log}.err err)
message("${out}${err}")
if(NOT code EQUAL 0)
    stop_and_fail("the window tests at ${DPI} DPI failed (exit code ${code})")
endif()
execute_process(COMMAND ${wineserver} -k INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null)
