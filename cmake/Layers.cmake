# Layered engine targets.
#
# Every layer is an object library whose headers are reachable only through an include root of its own in the
# build tree: a folder of links that holds the layer's own headers and nothing else. A layer's root is PUBLIC, so a
# layer sees its own headers and those of the layers it links, and nothing above it: an include of a higher layer's
# header fails to compile ("No such file or directory"). Whole folders are linked as folders, so new files in them
# are seen at once; the files of EngineLib/Misc, which several layers share, are linked one by one at configure
# time, and the glob below re-runs the configure step when a file is added there.

set(LUMENWICK_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# Links `dir` (relative to the source tree) into a layer's include root.
function(lumenwick_layer_link_folder root dir)
    get_filename_component(parent ${root}/${dir} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${dir})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
endfunction()

# Links single headers (absolute paths below the source tree) into a layer's include root; links of headers that
# are gone or belong to another layer now are removed first.
function(lumenwick_layer_link_files root dir)
    file(MAKE_DIRECTORY ${root}/${dir})
    file(GLOB old LIST_DIRECTORIES false ${root}/${dir}/*)
    if(old)
        file(REMOVE ${old})
    endif()
    foreach(header ${ARGN})
        get_filename_component(name ${header} NAME)
        file(CREATE_LINK ${header} ${root}/${dir}/${name} SYMBOLIC)
    endforeach()
endfunction()

# lumenwick_layer(NAME SOURCES <files> FOLDERS <dirs> HEADERS <dir> <files>... LINKS <targets>)
function(lumenwick_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 L "" "HEADER_DIR" "SOURCES;FOLDERS;HEADERS;LINKS")
    set(root ${LUMENWICK_LAYER_ROOTS}/${name})
    file(MAKE_DIRECTORY ${root})
    foreach(dir ${L_FOLDERS})
        lumenwick_layer_link_folder(${root} ${dir})
    endforeach()
    if(L_HEADER_DIR)
        lumenwick_layer_link_files(${root} ${L_HEADER_DIR} ${L_HEADERS})
    endif()
    add_library(${name} OBJECT ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${L_LINKS})
endfunction()
