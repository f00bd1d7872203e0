# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# Data files that travel with the program, in two layouts the resource lookup
# tells apart (resources.h): the build places them below a data root beside the
# executables, as a packaged distribution does; `cmake --install` places them
# below the installed data folder, found from the installed executable.
#
#   tandelo_add_data(PACKAGE stelvane.tandelo.gui BASE ${CMAKE_CURRENT_SOURCE_DIR}/..
#                    FILES logos/mafft.ico logos/mafft.svg)

string(TOLOWER "${PROJECT_NAME}" _tandelo_name)
set(TANDELO_DATA_ROOT_NAME "${_tandelo_name}-data")
set(TANDELO_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/${_tandelo_name}")
if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    set(TANDELO_RUNTIME_DIR "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
else()
    set(TANDELO_RUNTIME_DIR "${CMAKE_BINARY_DIR}/bin")
endif()
set(TANDELO_DATA_ROOT "${TANDELO_RUNTIME_DIR}/${TANDELO_DATA_ROOT_NAME}")
file(RELATIVE_PATH TANDELO_INSTALLED_DATA_FROM_BIN
    "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/${_tandelo_name}")

# tandelo_add_data(PACKAGE dotted.name [BASE folder] FILES relative/path ...)
# BASE is the package's folder in the sources (default: the current one).
function(tandelo_add_data)
    cmake_parse_arguments(D "" "PACKAGE;BASE" "FILES" ${ARGN})
    if(NOT D_BASE)
        set(D_BASE "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    string(REPLACE "." "/" folder "${D_PACKAGE}")
    set(outputs)
    foreach(file IN LISTS D_FILES)
        set(out "${TANDELO_DATA_ROOT}/${folder}/${file}")
        add_custom_command(OUTPUT "${out}"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${D_BASE}/${file}" "${out}"
            DEPENDS "${D_BASE}/${file}" VERBATIM)
        list(APPEND outputs "${out}")
        get_filename_component(sub "${file}" DIRECTORY)
        install(FILES "${D_BASE}/${file}"
            DESTINATION "${TANDELO_INSTALL_DATA_DIR}/${folder}/${sub}" COMPONENT data)
    endforeach()
    string(REPLACE "." "_" target "data_${D_PACKAGE}")
    add_custom_target(${target} DEPENDS ${outputs})
    if(NOT TARGET tandelo_data)
        add_custom_target(tandelo_data ALL)
    endif()
    add_dependencies(tandelo_data ${target})
endfunction()
