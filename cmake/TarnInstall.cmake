# Installing: the shared library, the public headers (never those under internal/),
# a CMake package (find_package(tarnlib) gives tarn::tarnlib) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS tarnlib EXPORT tarnlibTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
foreach(top platform tarn)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${top} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
            FILES_MATCHING PATTERN "*.h" PATTERN "internal" EXCLUDE)
endforeach()

install(EXPORT tarnlibTargets NAMESPACE tarn:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarnlib)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tarnlibConfig.cmake.in
    ${PROJECT_BINARY_DIR}/tarnlibConfig.cmake
    INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarnlib)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tarnlibConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tarnlibConfig.cmake
              ${PROJECT_BINARY_DIR}/tarnlibConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarnlib)

# The .pc file finds its prefix from where it lies, so the package can move.
file(RELATIVE_PATH TARN_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarnlib.pc.in ${PROJECT_BINARY_DIR}/tarnlib.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarnlib.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
