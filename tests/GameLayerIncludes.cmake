# The game is one layer above the engine's: its subfolders include each other's headers both ways, and no layer
# below it includes one of them. Checked twice:
# - the build: a file compiled with the include roots the graphics layer sees finds no GameSystems header, while
#   one compiled with the game's roots finds a UI header from a character file and a character header from a UI file;
# - scripts/check-includes, run on a small tree of its own: it refuses a Graphics file that includes a GameSystems
#   header and passes a tree where Characters and UI include each other.
#   cmake -DSOURCE_DIR=<repo> -DLAYERS=<build>/layers -DCXX=<compiler> -DWORK=<scratch dir> -P GameLayerIncludes.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Preprocesses `file` with the include roots of the named layers; sets `status` and `errors` in the caller.
function(preprocess file status errors)
    set(flags "")
    foreach(layer ${ARGN})
        list(APPEND flags -I ${LAYERS}/${layer})
    endforeach()
    execute_process(COMMAND ${CXX} -std=c++20 -E ${flags} ${file} -o ${WORK}/out.i
                    RESULT_VARIABLE result ERROR_VARIABLE text)
    set(${status} ${result} PARENT_SCOPE)
    set(${errors} "${text}" PARENT_SCOPE)
endfunction()

set(below EngineGraphics EngineObjects EngineCore PlatformBase PlatformDevices)
file(WRITE ${WORK}/graphics.cpp "#include \"EngineLib/GameSystems/UI/ProgressBarController.h\"\n")
preprocess(${WORK}/graphics.cpp status errors ${below})
if(status EQUAL 0 OR NOT errors MATCHES "EngineLib/GameSystems/UI/ProgressBarController.h")
    message(FATAL_ERROR "a file with the graphics layer's roots found a GameSystems header (status ${status}):\n"
                        "${errors}")
endif()

set(game GameSystems EngineAudio EngineAI EnginePhysics ${below})
file(WRITE ${WORK}/characters.cpp "#include \"EngineLib/GameSystems/UI/ProgressBarController.h\"\n")
file(WRITE ${WORK}/ui.cpp "#include \"EngineLib/GameSystems/Characters/PlayerPuppet.h\"\n")
foreach(file characters.cpp ui.cpp)
    preprocess(${WORK}/${file} status errors ${game})
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${file} with the game's roots did not find its GameSystems header:\n${errors}")
    endif()
endforeach()

# check-includes on a tree of its own: the script, a git repository and the files of each case.
function(check_tree name expected_status expected_text)
    set(tree ${WORK}/${name})
    file(MAKE_DIRECTORY ${tree}/scripts)
    file(COPY ${SOURCE_DIR}/scripts/check-includes DESTINATION ${tree}/scripts)
    foreach(entry ${ARGN})
        string(REPLACE "=" ";" parts "${entry}")
        list(GET parts 0 path)
        list(GET parts 1 header)
        file(WRITE ${tree}/${path} "#pragma once\n#include \"${header}\"\n")
    endforeach()
    execute_process(COMMAND git init -q ${tree} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git init failed in ${tree}")
    endif()
    execute_process(COMMAND ${tree}/scripts/check-includes RESULT_VARIABLE result ERROR_VARIABLE text)
    if(NOT result EQUAL expected_status OR NOT text MATCHES "${expected_text}")
        message(FATAL_ERROR "check-includes on ${name}: status ${result} (expected ${expected_status}):\n${text}")
    endif()
endfunction()

check_tree(graphics 1 "EngineLib/Graphics/Sprite.cpp:2:.*never includes a GameSystems header"
           "EngineLib/Graphics/Sprite.cpp=EngineLib/GameSystems/UI/UIManager.h"
           "EngineLib/GameSystems/UI/UIManager.h=EngineLib/Graphics/Sprite.h")
check_tree(game 0 "^$"
           "EngineLib/GameSystems/Characters/Player.cpp=EngineLib/GameSystems/UI/UIManager.h"
           "EngineLib/GameSystems/UI/UIManager.cpp=EngineLib/GameSystems/Characters/Player.h"
           "EngineLib/App/Start.cpp=EngineLib/GameSystems/Level/Event.h")
message(STATUS "the graphics layer finds no GameSystems header; Characters and UI include each other")
