# cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DGENERATOR=... -DCXX_COMPILER=...
#       [-DSANITIZE=...] -P InstallTree.cmake
# Installs the library's component into WORK_DIR/prefix, writes a source that includes every
# installed header, and configures, builds and runs the consumer program against that prefix.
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
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DVXLUMO_PREFIX=${prefix}
    -DALL_HEADERS=${WORK_DIR}/AllHeaders.cpp -DSANITIZE=${SANITIZE})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
message(STATUS "${count} installed headers compile; the consumer ran")
file(REMOVE_RECURSE ${WORK_DIR})
