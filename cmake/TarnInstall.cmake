# Installing: the shared library, the public headers (never those under internal/),
# the tarn program, a CMake package and a pkg-config file. The package is "tarn"
# (find_package(tarn CONFIG) gives tarn::tarnlib, pkg-config tarn); its former name
# "tarnlib" stays for callers that use it and gives the same target and flags. The
# version of all of them is the project's version.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS tarnlib EXPORT tarnTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(top platform tarn)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${top} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
            FILES_MATCHING PATTERN "*.h" PATTERN "internal" EXCLUDE)
endforeach()

install(EXPORT tarnTargets NAMESPACE tarn:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarn)
foreach(package tarn tarnlib)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${package}Config.cmake.in
        ${PROJECT_BINARY_DIR}/${package}Config.cmake
        INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
    write_basic_package_version_file(${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
    install(FILES ${PROJECT_BINARY_DIR}/${package}Config.cmake
                  ${PROJECT_BINARY_DIR}/${package}ConfigVersion.cmake
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
endforeach()

# The .pc files find their prefix from where they lie, so the package can move.
file(RELATIVE_PATH TARN_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
foreach(TARN_PC_NAME tarn tarnlib)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/tarn.pc.in ${PROJECT_BINARY_DIR}/${TARN_PC_NAME}.pc
                   @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${TARN_PC_NAME}.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
