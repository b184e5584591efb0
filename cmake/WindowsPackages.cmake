# The tool as Windows users get it: the version resource and the icon its two programs carry, and
# the packages made from the stage, build-windows/packages/fixup-<version>-win64.zip (the folder to
# unpack anywhere) and fixup-<version>-x64.msi (the installer), each with a README and the licence
# texts of what it carries. The icon is drawn from packaging/fixup.svg at build time.
#   fixup_windows_resource(<target> FILE <name> DESCRIPTION <text>)  the resource on a program
#   fixup_windows_packages()                                          the zip and the installer
# Included first where the programs are made (fixup/), which then holds the icon's rule; the
# values below are cached so that the packages, made at the top, and the tests see them too.
include_guard(GLOBAL)
enable_language(RC)

find_program(FIXUP_RSVG_CONVERT rsvg-convert REQUIRED) # the icon's bitmaps from its drawing
find_program(FIXUP_ICOTOOL icotool REQUIRED)           # ... gathered into one .ico

set(FIXUP_WINDOWS_PACKAGING ${PROJECT_SOURCE_DIR}/packaging/windows CACHE INTERNAL "")
set(FIXUP_WINDOWS_FILES ${PROJECT_BINARY_DIR}/packaging-windows CACHE INTERNAL "")
set(FIXUP_WINDOWS_ICON ${FIXUP_WINDOWS_FILES}/fixup.ico CACHE INTERNAL "")

# The publisher and the copyright line as packaging/copyright gives them ("2026 The fixup
# developers"; the publisher without the years).
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/copyright copyright_line REGEX "^Copyright: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: *" "" copyright "${copyright_line}")
string(REGEX REPLACE "^[0-9, -]+" "" company "${copyright}")
if(NOT company)
  message(FATAL_ERROR "packaging/copyright has no 'Copyright: <years> <holder>' line")
endif()
set(FIXUP_WINDOWS_COPYRIGHT ${copyright} CACHE INTERNAL "")
set(FIXUP_WINDOWS_COMPANY ${company} CACHE INTERNAL "")

# The sizes Explorer and the Start menu ask for; 256 is kept as PNG, as Windows reads it.
set(icon_pngs)
set(icon_commands)
foreach(size 16 24 32 48 64 256)
  set(png ${FIXUP_WINDOWS_FILES}/icon-${size}.png)
  list(APPEND icon_commands COMMAND ${FIXUP_RSVG_CONVERT} --width ${size} --height ${size}
                                    --output ${png} ${PROJECT_SOURCE_DIR}/packaging/fixup.svg)
  if(size EQUAL 256)
    list(APPEND icon_pngs --raw=${png})
  else()
    list(APPEND icon_pngs ${png})
  endif()
endforeach()
file(MAKE_DIRECTORY ${FIXUP_WINDOWS_FILES})
add_custom_command(OUTPUT ${FIXUP_WINDOWS_ICON}
  ${icon_commands}
  COMMAND ${FIXUP_ICOTOOL} --create --output=${FIXUP_WINDOWS_ICON} ${icon_pngs}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/fixup.svg
  COMMENT "Windows icon from packaging/fixup.svg"
  VERBATIM)
add_custom_target(fixup_windows_icon DEPENDS ${FIXUP_WINDOWS_ICON})

function(fixup_windows_resource target)
  cmake_parse_arguments(arg "" "FILE;DESCRIPTION" "" ${ARGN})
  set(FIXUP_RC_FILE ${arg_FILE})
  set(FIXUP_RC_DESCRIPTION ${arg_DESCRIPTION})
  set(FIXUP_RC_ICON ${FIXUP_WINDOWS_ICON})
  set(FIXUP_RC_COMPANY ${FIXUP_WINDOWS_COMPANY})
  set(FIXUP_RC_COPYRIGHT ${FIXUP_WINDOWS_COPYRIGHT})
  # Four numbers, the missing ones 0: 1.0 is 1,0,0,0.
  string(REPLACE "." ";" numbers "${PROJECT_VERSION}")
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  string(REPLACE ";" "," FIXUP_RC_VERSION_COMMAS "${numbers}")
  set(rc ${FIXUP_WINDOWS_FILES}/${arg_FILE}.rc)
  configure_file(${FIXUP_WINDOWS_PACKAGING}/fixup.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${FIXUP_WINDOWS_ICON})
  target_sources(${target} PRIVATE ${rc})
endfunction()

function(fixup_windows_packages)
  find_program(FIXUP_ZIP zip REQUIRED)                             # the portable folder's archive
  find_program(FIXUP_WIXL wixl REQUIRED)                           # the installer from its WiX source
  find_program(FIXUP_MSIBUILD msibuild REQUIRED)                   # ... and the tables wixl lacks
  set(name fixup-${PROJECT_VERSION})
  set(out ${PROJECT_BINARY_DIR}/packages)
  set(folder ${out}/${name}-win64)
  set(zip ${out}/${name}-win64.zip)
  set(msi ${out}/${name}-x64.msi)
  # Packages of another version, left by an earlier configuration, would be taken for these.
  file(GLOB others ${out}/fixup-*)
  list(REMOVE_ITEM others ${folder} ${zip} ${msi})
  if(others)
    file(REMOVE_RECURSE ${others})
  endif()

  # The licence texts: a file of this tree, a file named by its path, or a Debian package's
  # copyright file (packaging/windows/licenses.list says which covers what).
  file(STRINGS ${FIXUP_WINDOWS_PACKAGING}/licenses.list rows REGEX "^[^#]")
  set(license_commands)
  set(license_files)
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^([^ |]+) *\\| *([^ ]+)" matched "${row}")
    set(license ${CMAKE_MATCH_1})
    set(from ${CMAKE_MATCH_2})
    if(IS_ABSOLUTE "${from}")
      set(file ${from})
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/${from})
      set(file ${PROJECT_SOURCE_DIR}/${from})
    else()
      set(file /usr/share/doc/${from}/copyright)
    endif()
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${license} for the Windows packages: no ${file} (Debian: install ${from})")
    endif()
    list(APPEND license_commands COMMAND ${CMAKE_COMMAND} -E copy ${file} ${folder}/licenses/${license})
    list(APPEND license_files ${file})
  endforeach()

  # The Qt the stage carries, as the README names it: its version, and the Debian source it was
  # built from (the same source as the host's Qt tools, scripts/windows).
  set(FIXUP_QT_VERSION ${Qt6_VERSION})
  execute_process(COMMAND dpkg-query -W -f=\${source:Version} qt6-base-dev-tools
    OUTPUT_VARIABLE FIXUP_QT_SOURCE_VERSION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # Windows' Notepad and `type` expect CR LF.
  configure_file(${FIXUP_WINDOWS_PACKAGING}/README.txt.in ${FIXUP_WINDOWS_FILES}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)

  set(programs fixup fixup_console combo_gallery ComboBoxNew MessDlgs)
  set(program_files)
  foreach(program IN LISTS programs)
    list(APPEND program_files $<TARGET_FILE:${program}>)
  endforeach()
  add_custom_command(OUTPUT ${folder}/README.txt
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_BINARY_DIR}/stage ${folder}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/licenses
    ${license_commands}
    COMMAND ${CMAKE_COMMAND} -E copy ${FIXUP_WINDOWS_FILES}/README.txt ${folder}/README.txt
    DEPENDS stage ${program_files} ${FIXUP_WINDOWS_FILES}/README.txt ${license_files}
    COMMENT "The Windows package folder ${folder}"
    VERBATIM)
  # The archive holds the folder itself, so unpacking gives one folder; no extra file attributes.
  add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${FIXUP_ZIP} -q -r -X ${zip} ${name}-win64
    WORKING_DIRECTORY ${out}
    DEPENDS ${folder}/README.txt
    COMMENT "Portable zip ${zip}"
    VERBATIM)
  add_custom_command(OUTPUT ${msi}
    COMMAND ${FIXUP_WINDOWS_PACKAGING}/make-msi ${folder} ${PROJECT_VERSION} ${FIXUP_WINDOWS_COMPANY}
            ${FIXUP_WINDOWS_ICON} ${msi}
    DEPENDS ${folder}/README.txt ${FIXUP_WINDOWS_ICON} fixup_windows_icon
            ${FIXUP_WINDOWS_PACKAGING}/make-msi ${FIXUP_WINDOWS_PACKAGING}/fixup.wxs
    COMMENT "Installer ${msi}"
    VERBATIM)
  add_custom_target(windows_packages ALL DEPENDS ${zip} ${msi})

  set(FIXUP_WINDOWS_PACKAGE_FOLDER ${folder} CACHE INTERNAL "")
  set(FIXUP_WINDOWS_ZIP ${zip} CACHE INTERNAL "")
  set(FIXUP_WINDOWS_MSI ${msi} CACHE INTERNAL "")
endfunction()
