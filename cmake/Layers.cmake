# Layered engine targets.
#
# Every layer is an object library whose headers are reachable only through an include root of its own in the
# build tree: a folder of links that holds the layer's own headers and nothing else. A layer's root is PUBLIC, so a
# layer sees its own headers and those of the layers it links, and nothing above it: an include of a higher layer's
# header fails to compile ("No such file or directory"). Whole folders are linked as folders, so new files in them
# are seen at once. A layer is a list of folders: every file in them belongs to it.

set(LUMENWICK_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# Links `dir` (relative to the source tree) into a layer's include root.
function(lumenwick_layer_link_folder root dir)
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
endfunction()

# lumenwick_layer(NAME SOURCES <files> FOLDERS <dirs> LINKS <targets>)
function(lumenwick_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 L "" "" "SOURCES;FOLDERS;LINKS")
    set(root ${LUMENWICK_LAYER_ROOTS}/${name})
    file(MAKE_DIRECTORY ${root})
    foreach(dir ${L_FOLDERS})
        lumenwick_layer_link_folder(${root} ${dir})
    endforeach()
    if(L_SOURCES)
        add_library(${name} OBJECT ${L_SOURCES})
        target_include_directories(${name} PUBLIC ${root})
        target_link_libraries(${name} PUBLIC ${L_LINKS})
    else()
        # A layer of headers only (or a subsystem still empty) has no object files to hand on.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${L_LINKS})
    endif()
endfunction()

# The .cpp files of the given folders (relative to the source tree), recursively.
function(lumenwick_folder_sources var)
    set(found "")
    foreach(dir ${ARGN})
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
        list(APPEND found ${files})
    endforeach()
    set(${var} ${found} PARENT_SCOPE)
endfunction()

# Stops the configure step when a source or header below `top` lies in no folder of the given layers (each layer's
# folders are in LUMENWICK_LAYER_FOLDERS_<layer>): such a file would be built by nobody or seen by everybody.
function(lumenwick_check_layer_folders top)
    set(prefixes "")
    foreach(layer ${ARGN})
        foreach(dir ${LUMENWICK_LAYER_FOLDERS_${layer}})
            list(APPEND prefixes ${CMAKE_SOURCE_DIR}/${dir}/)
        endforeach()
    endforeach()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${top}/*.h ${CMAKE_SOURCE_DIR}/${top}/*.hpp
         ${CMAKE_SOURCE_DIR}/${top}/*.cpp ${CMAKE_SOURCE_DIR}/${top}/*.inl)
    set(outside "")
    foreach(f ${files})
        set(placed FALSE)
        foreach(prefix ${prefixes})
            string(FIND "${f}" "${prefix}" at)
            if(at EQUAL 0)
                set(placed TRUE)
                break()
            endif()
        endforeach()
        if(NOT placed)
            file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
            list(APPEND outside ${rel})
        endif()
    endforeach()
    if(outside)
        list(JOIN outside "\n  " names)
        message(FATAL_ERROR "These files lie outside every layer's folder (see the layer folders in CMakeLists.txt):\n  ${names}")
    endif()
endfunction()
