# Read by cpack for each generator: the installer carries the shop's files only, the support
# tool among them (its installation check).
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_COMPONENTS_ALL pondero driver docs tool)
endif()
