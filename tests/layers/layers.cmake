# SPDX-FileCopyrightText: The Tandelo developers
# SPDX-License-Identifier: BSD-3-Clause
# cmake -DSOURCES=src -DLINKS=links.cmake -P layers.cmake: fails naming every
# library that links, and every source that includes, a layer above its own.
cmake_minimum_required(VERSION 3.22)
include(${LINKS})
set(faults "")

function(refuse_links layer)
    foreach(above IN LISTS ARGN)
        if(above IN_LIST ${layer}_links)
            string(APPEND faults "${layer} links ${above}\n")
        endif()
    endforeach()
    set(faults "${faults}" PARENT_SCOPE)
endfunction()

# `folder`'s sources (its subfolders but those in `skip`) include nothing that matches `pattern`.
function(refuse_includes folder pattern what)
    file(GLOB_RECURSE sources ${SOURCES}/${folder}/*.h ${SOURCES}/${folder}/*.cpp)
    foreach(source IN LISTS sources)
        file(RELATIVE_PATH name ${SOURCES} ${source})
        set(skipped FALSE)
        foreach(skip IN LISTS ARGN)
            if(name MATCHES "^${skip}/")
                set(skipped TRUE)
            endif()
        endforeach()
        if(skipped)
            continue()
        endif()
        file(STRINGS ${source} lines REGEX "^#include ")
        foreach(line IN LISTS lines)
            if(line MATCHES "${pattern}")
                string(APPEND faults "${name} includes ${what}: ${line}\n")
            endif()
        endforeach()
    endforeach()
    set(faults "${faults}" PARENT_SCOPE)
endfunction()

# The toolkit knows nothing of sequences, and its non-widget half no widgets.
refuse_links(stelvane_common stelvane_alignment stelvane_alignment_widgets tandelo_core
    Qt6::Gui Qt6::Widgets)
refuse_links(stelvane_widgets stelvane_alignment stelvane_alignment_widgets tandelo_core)
refuse_includes(stelvane/common "\"stelvane/(alignment|tandelo)/" "a layer above the toolkit")
refuse_includes(stelvane/common "\"stelvane/common/widgets/" "the toolkit's widgets"
    stelvane/common/widgets)
# The alignment domain's model is Qt Core only; core never has widgets.
refuse_links(stelvane_alignment stelvane_alignment_widgets tandelo_core Qt6::Gui Qt6::Widgets
    stelvane_widgets)
refuse_links(stelvane_alignment_widgets tandelo_core)
refuse_includes(stelvane/alignment "\"stelvane/tandelo/" "the program above the domain")
refuse_includes(stelvane/alignment "\"stelvane/(alignment|common)/widgets/" "widgets"
    stelvane/alignment/widgets)
refuse_links(tandelo_core stelvane_alignment_widgets stelvane_widgets Qt6::Gui Qt6::Widgets)
refuse_includes(stelvane/tandelo/core "\"stelvane/(alignment|common)/widgets/|\"stelvane/tandelo/gui/"
    "widgets or the window")

if(faults)
    message(FATAL_ERROR "Layers that do not point down:\n${faults}")
endif()
message(STATUS "Every layer links and includes only those below it")
