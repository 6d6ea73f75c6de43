# The rules of what may link what, checked when the build is configured: a target that
# breaks one stops the configuration with the chain that brought the forbidden part in.
#
# - A device library (sim/, master/) links nothing of the utility or the builder, and
#   nothing of the other device library: only its own targets and those listed in
#   ECAT_DEVICE_LIBRARY_MAY_LINK.
# - The builder links nothing with GTK: only its own target and ECAT_BUILDER_MAY_LINK.
# - No GTK include folder reaches either, so a GTK header included there fails to compile.

set(ECAT_DEVICE_LIBRARY_MAY_LINK kdx_api kdx_call_log device_base PkgConfig::PUGIXML PkgConfig::GLIB)
set(ECAT_BUILDER_MAY_LINK device_core device_base kdx_api PkgConfig::PUGIXML PkgConfig::GLIB PkgConfig::GLIBMM
    PkgConfig::GMODULE)

# Every target defined in the folder and below it.
function(ecat_targets_below folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    ecat_targets_below(${subfolder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# What a link item names: the target or library, without generator expressions around it.
function(ecat_link_item_name item out)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" item "${item}")
  set(${out} "${item}" PARENT_SCOPE)
endfunction()

# Walks the link closure of target; every item that allowed(item) refuses is reported with
# the chain that leads to it. Imported targets are leaves.
function(ecat_check_links root allowed_targets allowed_folder rule)
  set(queue "${root}")
  set(chains "${root}")
  set(seen "")
  while(queue)
    list(POP_FRONT queue target)
    list(POP_FRONT chains chain)
    if(target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    if(NOT TARGET ${target})
      if(NOT target MATCHES "^-")
        message(FATAL_ERROR "${rule}: ${chain} links the library ${target}")
      endif()
      continue()
    endif()
    get_target_property(imported ${target} IMPORTED)
    get_target_property(source_dir ${target} SOURCE_DIR)
    if(NOT target STREQUAL root AND NOT target IN_LIST allowed_targets)
      if(imported OR NOT source_dir MATCHES "^${allowed_folder}(/|$)")
        message(FATAL_ERROR "${rule}: ${chain} is not allowed")
      endif()
    endif()
    get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(includes AND includes MATCHES "gtk")
      message(FATAL_ERROR "${rule}: ${chain} brings GTK's include folders (${includes})")
    endif()
    if(imported)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(item ${links} ${interface_links})
      if(NOT item OR item MATCHES "-NOTFOUND$")
        continue()
      endif()
      ecat_link_item_name("${item}" name)
      list(APPEND queue "${name}")
      list(APPEND chains "${chain} -> ${name}")
    endforeach()
  endwhile()
endfunction()

function(ecat_check_link_rules)
  foreach(folder sim master)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      continue()
    endif()
    ecat_targets_below(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target ${targets})
      ecat_check_links(${target} "${ECAT_DEVICE_LIBRARY_MAY_LINK}" ${PROJECT_SOURCE_DIR}/${folder}
                       "A device library links only its own targets and ${ECAT_DEVICE_LIBRARY_MAY_LINK}")
    endforeach()
  endforeach()
  ecat_targets_below(${PROJECT_SOURCE_DIR}/builder targets)
  foreach(target ${targets})
    ecat_check_links(${target} "${ECAT_BUILDER_MAY_LINK}" ${PROJECT_SOURCE_DIR}/builder
                     "The builder links nothing with GTK: only its own targets and ${ECAT_BUILDER_MAY_LINK}")
  endforeach()
endfunction()
