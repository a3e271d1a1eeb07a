# What `cmake --install` puts under the prefix: the library and its header with a CMake package and a
# pkg-config file, the host stand-in and the example scenarios.
include(CMakePackageConfigHelpers)

set(GLYPHDECK_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/glyphdeck)

install(TARGETS glyphdeck EXPORT glyphdeckTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/glyphdeck/host_abi.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/glyphdeck)

install(EXPORT glyphdeckTargets NAMESPACE glyphdeck:: DESTINATION ${GLYPHDECK_CMAKE_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/glyphdeckConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/glyphdeckConfig.cmake
                              INSTALL_DESTINATION ${GLYPHDECK_CMAKE_PACKAGE_DIR})
# The boundary changes only with the major version.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/glyphdeckConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/glyphdeckConfig.cmake ${PROJECT_BINARY_DIR}/glyphdeckConfigVersion.cmake
        DESTINATION ${GLYPHDECK_CMAKE_PACKAGE_DIR})

# The pkg-config file names the prefix itself, and `cmake --install --prefix` gives it only at install
# time. A path relative to the file would spell a system prefix in a way pkg-config does not filter.
install(CODE "
  set(GLYPHDECK_PC_VERSION ${PROJECT_VERSION})
  set(GLYPHDECK_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  set(GLYPHDECK_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/glyphdeck.pc.in ${PROJECT_BINARY_DIR}/glyphdeck.pc @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/glyphdeck.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET glyphdeck-host-installed)
  install(TARGETS glyphdeck-host-installed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glyphdeck/examples
        FILES_MATCHING PATTERN "*.xml")
