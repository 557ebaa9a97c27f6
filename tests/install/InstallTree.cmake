# cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#       [-DSANITIZE=...] -P InstallTree.cmake
# Installs the library's components into WORK_DIR/prefix, writes a source that includes every
# installed header, and builds and runs the consumer program against that prefix twice: as a CMake
# project that finds the package (find_package(vxlumo 1.0 CONFIG)), and compiled by hand with
# the flags pkg-config gives for vxlumo.pc.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component driver --prefix ${prefix})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component devel --prefix ${prefix})

# Every installed header on its own line of one source: each must compile from the tree alone.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include/vxlumo ${prefix}/include/vxlumo/*.h)
list(SORT headers)
list(LENGTH headers count)
if(count EQUAL 0)
    message(FATAL_ERROR "no header was installed under ${prefix}/include/vxlumo")
endif()
set(text "// Written by InstallTree.cmake: every installed header.\n")
foreach(header IN LISTS headers)
    string(APPEND text "#include \"${header}\"\n")
endforeach()
file(WRITE ${WORK_DIR}/AllHeaders.cpp "${text}")

run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_PREFIX_PATH=${prefix} -DVXLUMO_PREFIX=${prefix}
    -DALL_HEADERS=${WORK_DIR}/AllHeaders.cpp -DSANITIZE=${SANITIZE})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
message(STATUS "${count} installed headers compile; the consumer found by find_package ran")

# pkg-config sees this tree's .pc files only.
set(pc_env ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${prefix}/lib/pkgconfig PKG_CONFIG_PATH=)
run(${pc_env} pkg-config --atleast-version=1.0 vxlumo)
execute_process(COMMAND ${pc_env} pkg-config --cflags --libs vxlumo
    OUTPUT_VARIABLE pc_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
set(sanitize_flags "")
if(SANITIZE)
    set(sanitize_flags -fsanitize=${SANITIZE})
endif()
run(${CXX_COMPILER} -Wall -Wextra -Werror ${sanitize_flags} -o ${WORK_DIR}/consumer-pc
    ${CONSUMER_DIR}/Consumer.cpp ${WORK_DIR}/AllHeaders.cpp ${pc_flags})
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${WORK_DIR}/consumer-pc)
message(STATUS "the consumer built with pkg-config's flags ran")
file(REMOVE_RECURSE ${WORK_DIR})
