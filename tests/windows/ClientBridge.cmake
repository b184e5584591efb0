# The client library of the Windows tests under Wine: the bridge to the Linux client
# (bridge/build), built here and never installed. Elsewhere the functions do nothing.
#   fixup_use_client_bridge(target NAMES gds32 fbclient)  the bridge's DLLs beside a test program
#   fixup_client_bridge_environment(test)                 Wine told where their Linux halves are
set(FIXUP_CLIENT_BRIDGE_DIR ${CMAKE_BINARY_DIR}/client-bridge)

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(bridge_source ${CMAKE_CURRENT_LIST_DIR}/bridge)
  set(bridge_files)
  foreach(name gds32 fbclient)
    list(APPEND bridge_files ${FIXUP_CLIENT_BRIDGE_DIR}/x86_64-windows/${name}.dll
                             ${FIXUP_CLIENT_BRIDGE_DIR}/x86_64-unix/${name}.so)
  endforeach()
  add_custom_command(OUTPUT ${bridge_files}
    COMMAND ${bridge_source}/build ${FIXUP_CLIENT_BRIDGE_DIR}
    DEPENDS ${bridge_source}/build ${bridge_source}/calls.h ${bridge_source}/bridge_windows.c
            ${bridge_source}/bridge_unix.c
    COMMENT "Building the client-library bridge for Wine")
  add_custom_target(client_bridge DEPENDS ${bridge_files})
endif()

function(fixup_use_client_bridge target)
  if(NOT TARGET client_bridge)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NAMES")
  add_dependencies(${target} client_bridge)
  foreach(name IN LISTS arg_NAMES)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${FIXUP_CLIENT_BRIDGE_DIR}/x86_64-windows/${name}.dll
              $<TARGET_FILE_DIR:${target}>)
  endforeach()
endfunction()

function(fixup_client_bridge_environment test)
  if(TARGET client_bridge)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "WINEDLLPATH=${FIXUP_CLIENT_BRIDGE_DIR}" "FIXUP_CLIENT_BRIDGE=${FIXUP_CLIENT_BRIDGE_DIR}")
  endif()
endfunction()
