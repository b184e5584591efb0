# How a reusable unit is built and installed, the same for each. A unit's CMakeLists.txt includes
# this file by its own location, so a unit builds in this tree, as a subdirectory of another
# project (with this folder beside the unit's) or on its own.
#
#   fixup_add_unit(<Unit> VERSION <x.y.z> SOVERSION <n> HEADERS <file>... DESCRIPTION <text>)
#
# makes the targets
#   <Unit>_objects   the unit's sources, compiled once (the unit adds them with target_sources)
#   <Unit>           the library other programs link, as <Unit>::<Unit>: only the exported API
#                    is visible; shared unless the project sets BUILD_SHARED_LIBS OFF
#   <Unit>_internal  a static library of the same objects, for tests that reach the internals
# and installs the library (component <Unit>_runtime) and for development (<Unit>_dev) its public
# headers and export header under include/<Unit>/, the .so link (on Windows the DLL in bin/ and its
# import library), an exported CMake package
# <Unit>::<Unit> with a version file and a pkg-config file; packaging/ makes Debian packages
# of the two components.
# Per directory: the modules below keep what they need in variables of the including directory.
include_guard(DIRECTORY)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(GenerateExportHeader)
# What every unit is built on; found here too when the including project has not.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

function(fixup_add_unit unit)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VERSION;SOVERSION;DESCRIPTION" "HEADERS")
  string(TOLOWER ${unit} lower)
  string(TOUPPER ${unit} upper)
  set(export_header ${CMAKE_CURRENT_BINARY_DIR}/include/${unit}/${lower}_export.h)

  add_library(${unit}_objects OBJECT ${arg_HEADERS})
  set_target_properties(${unit}_objects PROPERTIES
    AUTOMOC ON
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_features(${unit}_objects PUBLIC cxx_std_20)
  # Headers are included as <Unit>/Header.h.
  target_include_directories(${unit}_objects PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/..>
    $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>)
  target_link_libraries(${unit}_objects PUBLIC Qt6::Widgets)
  # The export macro's building side, as a shared library's own sources would get it. The header
  # tests that name too (its DEFINE_SYMBOL): left to itself it would test
  # <Unit>_objects_EXPORTS, which nothing defines, and on Windows the library would then import
  # its own symbols.
  target_compile_definitions(${unit}_objects PRIVATE ${unit}_EXPORTS)
  set_target_properties(${unit}_objects PROPERTIES DEFINE_SYMBOL ${unit}_EXPORTS)
  generate_export_header(${unit}_objects BASE_NAME ${unit} EXPORT_FILE_NAME ${export_header})

  # The tree's own view of the unit, internals included; built only for what links it. Its users
  # link the objects themselves, so they import nothing.
  add_library(${unit}_internal STATIC EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${unit}_objects>)
  target_link_libraries(${unit}_internal PUBLIC ${unit}_objects)
  target_compile_definitions(${unit}_internal INTERFACE ${upper}_STATIC_DEFINE)

  # The units ship as shared libraries; an including project may still ask for static ones.
  if(DEFINED BUILD_SHARED_LIBS AND NOT BUILD_SHARED_LIBS)
    set(type STATIC)
  else()
    set(type SHARED)
  endif()
  add_library(${unit} ${type} $<TARGET_OBJECTS:${unit}_objects>)
  add_library(${unit}::${unit} ALIAS ${unit})
  set_target_properties(${unit} PROPERTIES
    VERSION ${arg_VERSION}
    SOVERSION ${arg_SOVERSION}
    EXPORT_NAME ${unit})
  # Windows names a DLL and its import library after the unit alone (<Unit>.dll, <Unit>.dll.a);
  # the linker finds the import library for -l<Unit> all the same.
  if(WIN32)
    set_target_properties(${unit} PROPERTIES PREFIX "" IMPORT_PREFIX "")
  endif()
  target_include_directories(${unit} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/..>
    $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${unit} PUBLIC Qt6::Widgets)
  if(type STREQUAL STATIC)
    target_compile_definitions(${unit} INTERFACE ${upper}_STATIC_DEFINE)
  endif()

  set(runtime ${unit}_runtime)
  set(dev ${unit}_dev)
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${unit})

  # A shared library is not a program: no execute bit (Debian's policy, and lintian, say so).
  # A DLL goes where Windows programs find it, beside them in bin/; its import library is the
  # ARCHIVE part.
  install(TARGETS ${unit} EXPORT ${unit}Targets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${runtime}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
      COMPONENT ${runtime} NAMELINK_COMPONENT ${dev}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${dev}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${arg_HEADERS} ${export_header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${unit} COMPONENT ${dev})
  # What the API documentation is made from (docs/api).
  list(TRANSFORM arg_HEADERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE headers)
  set_property(GLOBAL PROPERTY ${unit}_PUBLIC_HEADERS ${headers})
  set_property(GLOBAL PROPERTY ${unit}_VERSION ${arg_VERSION})

  install(EXPORT ${unit}Targets NAMESPACE ${unit}:: DESTINATION ${cmakedir} COMPONENT ${dev})
  # The templates lie beside this file, wherever the unit was added from.
  set(FIXUP_UNIT ${unit})
  configure_package_config_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/UnitConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${unit}Config.cmake INSTALL_DESTINATION ${cmakedir})
  # A program written against 1.x builds against any later 1.y; 2.0 breaks it.
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${unit}ConfigVersion.cmake
    VERSION ${arg_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${unit}Config.cmake
                ${CMAKE_CURRENT_BINARY_DIR}/${unit}ConfigVersion.cmake
    DESTINATION ${cmakedir} COMPONENT ${dev})

  set(FIXUP_UNIT_VERSION ${arg_VERSION})
  set(FIXUP_UNIT_DESCRIPTION ${arg_DESCRIPTION})
  # A Windows install is unpacked wherever its user likes: there the prefix is found from the
  # file's own folder, as the CMake package finds it.
  if(WIN32)
    file(RELATIVE_PATH up /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    string(REGEX REPLACE "/$" "" up "${up}")
    set(FIXUP_UNIT_PC_PREFIX "\${pcfiledir}/${up}")
  else()
    set(FIXUP_UNIT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  endif()
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/unit.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${unit}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${unit}.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ${dev})
endfunction()
