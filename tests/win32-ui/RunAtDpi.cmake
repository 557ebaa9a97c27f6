# Runs the window tests under wine at another DPI, in a wine prefix of their own so that the tests
# running beside them keep 96 DPI: sets wine's LogPixels (both places wine reads it) and runs.
# -DWINE=wine64 -DPREFIX=folder -DDPI=120 -DTEST=win32_ui_tests.exe -DFILTER=gtest-filter
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
set(ENV{VX_EXPECT_DPI} ${DPI})
if(NOT EXISTS ${PREFIX}/drive_c/windows)
    execute_process(COMMAND ${WINE} wineboot --init INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
endif()
foreach(key "HKCU\\Control Panel\\Desktop" "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts")
    execute_process(COMMAND ${WINE} reg add ${key} /v LogPixels /t REG_DWORD /d ${DPI} /f
        RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "cannot set LogPixels in ${key}")
    endif()
endforeach()
# The first window after a change of DPI is slow to come (wine redoes its fonts): a first run of
# one small case takes that time, so that the cases that wait for the window do not.
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${WINE} ${TEST}
    --gtest_filter=ErrorDetailsWin32Test.IsBuiltWithTheFixedLayout OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${WINE} ${TEST} --gtest_filter=${FILTER}
    RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the window tests at ${DPI} DPI failed (exit code ${code})")
endif()
