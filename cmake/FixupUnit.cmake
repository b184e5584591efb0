# Installs a reusable unit the way another program finds it: the library (runtime part), and for
# development its public headers under include/<Unit>/, the .so link, an exported CMake package
# <Unit>::<Unit> with a version file, and a pkg-config file. The two parts are install components
# <Unit>_runtime and <Unit>_dev, which packaging/ turns into Debian packages.
#   fixup_install_unit(<Unit> HEADERS <file>... EXPORT_HEADER <file> DESCRIPTION <text>)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

function(fixup_install_unit unit)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_HEADER;DESCRIPTION" "HEADERS")
  set(runtime ${unit}_runtime)
  set(dev ${unit}_dev)
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${unit})

  # A shared library is not a program: no execute bit (Debian's policy, and lintian, say so).
  install(TARGETS ${unit} EXPORT ${unit}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
      COMPONENT ${runtime} NAMELINK_COMPONENT ${dev}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${dev}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${arg_HEADERS} ${arg_EXPORT_HEADER}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${unit} COMPONENT ${dev})
  # What the API documentation is made from (docs/api).
  list(TRANSFORM arg_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  set_property(GLOBAL PROPERTY ${unit}_PUBLIC_HEADERS ${headers})
  set_property(GLOBAL PROPERTY ${unit}_VERSION ${${unit}_VERSION})

  install(EXPORT ${unit}Targets NAMESPACE ${unit}:: DESTINATION ${cmakedir} COMPONENT ${dev})
  set(FIXUP_UNIT ${unit})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/UnitConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${unit}Config.cmake INSTALL_DESTINATION ${cmakedir})
  # A program written against 1.x builds against any later 1.y; 2.0 breaks it.
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${unit}ConfigVersion.cmake
    VERSION ${${unit}_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${unit}Config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${unit}ConfigVersion.cmake
    DESTINATION ${cmakedir} COMPONENT ${dev})

  set(FIXUP_UNIT_VERSION ${${unit}_VERSION})
  set(FIXUP_UNIT_DESCRIPTION ${arg_DESCRIPTION})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/unit.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${unit}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${unit}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${dev})
endfunction()
