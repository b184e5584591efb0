# The folder a Windows machine runs the program from, <build>/stage: the programs, the units' DLLs,
# the Qt DLLs and plugins they load, Qt's Bulgarian texts and the compiler's runtime, laid out as
# Windows looks for them (DLLs beside the programs, plugins in folders named by kind). Only the
# InterBase/Firebird client library is left to the machine. Made again with every build.
include_guard(GLOBAL)

set(stage ${PROJECT_BINARY_DIR}/stage)

# Qt's own dialogs (the file dialog, the message boxes) in Bulgarian; the file is the same for
# every platform, so the host's copy serves.
find_file(FIXUP_QT_BG_TEXTS qtbase_bg.qm
  PATHS /usr/share/qt6/translations
  NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT FIXUP_QT_BG_TEXTS)
  message(FATAL_ERROR "qtbase_bg.qm not found (Debian: qt6-translations-l10n); set FIXUP_QT_BG_TEXTS")
endif()

# The compiler's runtime stays a DLL: Qt's own DLLs need these three already, and one copy of the
# C++ runtime in the process keeps exceptions and allocations safe across the DLLs.
include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
fixup_mingw_runtime_dlls(runtime_dlls)

# Where Qt looks for its plugins and texts, relative to the programs' folder.
file(WRITE ${PROJECT_BINARY_DIR}/stage-files/qt.conf
  "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")

# The programs run in the build tree under Wine (the tests, and the programs they start) read
# Qt's Bulgarian texts as the staged ones do; Qt's own prefix gives them the rest.
if(FIXUP_TESTS_UNDER_WINE)
  file(COPY ${FIXUP_QT_BG_TEXTS} DESTINATION ${PROJECT_BINARY_DIR}/translations)
  get_filename_component(qt_prefix "${FIXUP_QT_BIN_DIR}" DIRECTORY)
  fixup_test_path(qt_prefix "${qt_prefix}")
  fixup_test_path(qt_texts "${PROJECT_BINARY_DIR}/translations")
  file(WRITE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/qt.conf
    "[Paths]\nPrefix = ${qt_prefix}\nTranslations = ${qt_texts}\n")
endif()

set(programs $<TARGET_FILE:fixup> $<TARGET_FILE:fixup_console> $<TARGET_FILE:combo_gallery>)
# What ships carries no debug information: the compiler's C++ runtime alone has some 19 MB of it.
set(staged_binaries)
foreach(file ${programs} $<TARGET_FILE:ComboBoxNew> $<TARGET_FILE:MessDlgs>
    $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> ${runtime_dlls})
  string(REGEX REPLACE "^\\$<TARGET_FILE:(.*)>$" "$<TARGET_FILE_NAME:\\1>" name "${file}")
  if(name STREQUAL file)
    get_filename_component(name "${file}" NAME)
  endif()
  list(APPEND staged_binaries ${stage}/${name})
endforeach()
add_custom_target(stage ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/platforms ${stage}/styles ${stage}/translations
  COMMAND ${CMAKE_COMMAND} -E copy ${programs}
    $<TARGET_FILE:ComboBoxNew> $<TARGET_FILE:MessDlgs>
    $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    ${runtime_dlls}
    ${PROJECT_BINARY_DIR}/stage-files/qt.conf
    ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> ${stage}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${stage}/styles
  COMMAND ${CMAKE_COMMAND} -E copy ${FIXUP_QT_BG_TEXTS} ${stage}/translations
  # strip stamps a PE file with the time it ran unless told a fixed one: the stage, remade by
  # every build, must stay byte for byte what the packages were made from.
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_STRIP} --strip-debug ${staged_binaries}
    ${stage}/platforms/$<TARGET_FILE_NAME:Qt6::QWindowsIntegrationPlugin>
    ${stage}/styles/$<TARGET_FILE_NAME:Qt6::QWindowsVistaStylePlugin>
  COMMENT "Staging the Windows program in ${stage}"
  VERBATIM)
add_dependencies(stage fixup fixup_console combo_gallery ComboBoxNew MessDlgs)
