# What a driver writer finds the library by: the CMake package (find_package(vxlumo 1.0 CONFIG),
# target vxlumo::vxlumo) and, on Linux, pkg-config's vxlumo.pc. Both are relocatable: they name the
# installed files relative to their own folder. Install component "devel", with the headers.
include(CMakePackageConfigHelpers)

set(VX_PACKAGE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vxlumo)
install(EXPORT vxlumoTargets NAMESPACE vxlumo:: DESTINATION ${VX_PACKAGE_CMAKE_DIR} COMPONENT devel)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vxlumoConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/vxlumoConfig.cmake
    INSTALL_DESTINATION ${VX_PACKAGE_CMAKE_DIR})
# 1.x serves a request for 1.0; the version file also refuses a build of the other word size.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/vxlumoConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/vxlumoConfig.cmake ${PROJECT_BINARY_DIR}/package/vxlumoConfigVersion.cmake
    DESTINATION ${VX_PACKAGE_CMAKE_DIR} COMPONENT devel)

if(NOT WIN32)
    set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    file(RELATIVE_PATH VX_PC_PREFIX_FROM_PCFILEDIR /prefix/${pc_dir} /prefix)
    string(REGEX REPLACE "/$" "" VX_PC_PREFIX_FROM_PCFILEDIR ${VX_PC_PREFIX_FROM_PCFILEDIR})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/vxlumo.pc.in ${PROJECT_BINARY_DIR}/package/vxlumo.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/package/vxlumo.pc DESTINATION ${pc_dir} COMPONENT devel)
endif()
