# The units as a Windows developer takes them: one zip, <build>/<name>.zip with <name>
# comboboxnew-<version>-messdlgs-<version>-sdk-win64 (target units_sdk, part of the build). It
# holds one folder of that name laid out as an install prefix: the headers, the import libraries,
# the DLLs, the CMake and pkg-config packages, the API documentation, a README and the licence.
# It is made from the units' install components alone, the same ones the Debian packages are made
# from, so it holds what `cmake --install --component` gives and nothing that points back here.
#
# Run as a script (cmake -P, with SDK_SETTINGS naming the file this writes) it stages and zips.
if(CMAKE_SCRIPT_MODE_FILE)
  include(${SDK_SETTINGS})
  set(root ${SDK_STAGE}/${SDK_NAME})
  # A zip of an earlier version would be taken for the current one.
  file(GLOB earlier ${SDK_BUILD}/${SDK_ANY_VERSION}.zip)
  file(REMOVE_RECURSE ${SDK_STAGE} ${earlier})
  foreach(component IN LISTS SDK_COMPONENTS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --install ${SDK_BUILD} --prefix ${root} --component ${component} --strip
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  file(COPY ${SDK_FILES} DESTINATION ${root})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${SDK_ZIP} --format=zip ${SDK_NAME}
    WORKING_DIRECTORY ${SDK_STAGE} COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()

include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)

set(units ComboBoxNew MessDlgs)
foreach(unit IN LISTS units)
  get_property(${unit}_version GLOBAL PROPERTY ${unit}_VERSION)
  string(REGEX MATCH "^[0-9]+" ${unit}_major "${${unit}_version}")
endforeach()
set(FIXUP_SDK_NAME comboboxnew-${ComboBoxNew_version}-messdlgs-${MessDlgs_version}-sdk-win64)
set(any_version comboboxnew-*-messdlgs-*-sdk-win64)
set(FIXUP_SDK_ZIP ${PROJECT_BINARY_DIR}/${FIXUP_SDK_NAME}.zip)

# What the README says a developer's compiler must match, read from the compiler itself.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -v ERROR_VARIABLE compiler_info OUTPUT_QUIET)
if(NOT compiler_info MATCHES "Thread model: ([a-z0-9]+)")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} -v names no thread model")
endif()
set(THREAD_MODEL ${CMAKE_MATCH_1})
fixup_mingw_runtime_dlls(runtime_dlls)
set(RUNTIME_DLLS)
foreach(dll IN LISTS runtime_dlls)
  get_filename_component(name ${dll} NAME)
  list(APPEND RUNTIME_DLLS ${name})
endforeach()
if(RUNTIME_DLLS MATCHES "_seh")
  set(EXCEPTIONS SEH)
elseif(RUNTIME_DLLS MATCHES "_sjlj")
  set(EXCEPTIONS SJLJ)
else()
  set(EXCEPTIONS DWARF-2)
endif()
list(JOIN RUNTIME_DLLS ", " RUNTIME_DLLS)
string(REGEX MATCH "^[0-9]+" GCC_MAJOR ${CMAKE_CXX_COMPILER_VERSION})
set(QT_VERSION ${Qt6_VERSION})
set(COMBO_VERSION ${ComboBoxNew_version})
set(COMBO_MAJOR ${ComboBoxNew_major})
set(DLGS_VERSION ${MessDlgs_version})
set(DLGS_MAJOR ${MessDlgs_major})
set(SDK_NAME ${FIXUP_SDK_NAME})

# Read with Notepad: Windows' line ends.
set(source ${PROJECT_SOURCE_DIR}/packaging/windows-sdk)
set(files ${PROJECT_BINARY_DIR}/sdk-files)
configure_file(${source}/README.txt.in ${files}/README.txt @ONLY NEWLINE_STYLE WIN32)
configure_file(${source}/LICENSE.txt ${files}/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)

# What the zip is made again for: the DLLs (their import libraries come with them), the headers,
# the package files, the documentation; a new configuration may change any of them.
set(inputs ${source}/README.txt.in ${source}/LICENSE.txt ${CMAKE_CURRENT_LIST_FILE}
    ${PROJECT_BINARY_DIR}/CMakeCache.txt)
set(components)
foreach(unit IN LISTS units)
  get_property(headers GLOBAL PROPERTY ${unit}_PUBLIC_HEADERS)
  get_target_property(dir ${unit} BINARY_DIR)
  list(APPEND inputs ${unit} ${headers} ${dir}/${unit}Config.cmake ${dir}/${unit}ConfigVersion.cmake
       ${dir}/${unit}.pc)
  list(APPEND components ${unit}_runtime ${unit}_dev)
endforeach()
if(TARGET api_docs)
  foreach(unit IN LISTS units)
    list(APPEND inputs ${PROJECT_BINARY_DIR}/docs/api/${unit}/html/index.html)
  endforeach()
  list(APPEND inputs api_docs)
else()
  message(WARNING "The units' SDK goes without its API documentation: doxygen was not found or "
                  "FIXUP_BUILD_DOCS is OFF")
endif()

set(settings ${files}/settings.cmake)
file(WRITE ${settings}
  "set(SDK_BUILD [[${PROJECT_BINARY_DIR}]])\n"
  "set(SDK_STAGE [[${PROJECT_BINARY_DIR}/sdk]])\n"
  "set(SDK_NAME [[${FIXUP_SDK_NAME}]])\n"
  "set(SDK_ANY_VERSION [[${any_version}]])\n"
  "set(SDK_ZIP [[${FIXUP_SDK_ZIP}]])\n"
  "set(SDK_COMPONENTS [[${components}]])\n"
  "set(SDK_FILES [[${files}/README.txt;${files}/LICENSE.txt]])\n")
add_custom_command(OUTPUT ${FIXUP_SDK_ZIP}
  COMMAND ${CMAKE_COMMAND} -DSDK_SETTINGS=${settings} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${inputs}
  COMMENT "The units' SDK for Windows developers: ${FIXUP_SDK_ZIP}"
  VERBATIM)
add_custom_target(units_sdk ALL DEPENDS ${FIXUP_SDK_ZIP})
