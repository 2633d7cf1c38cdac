# The layer table (tools/layers.txt) as walls that the build keeps:
# - each folder's targets compile against an include root of links that holds only the folders its row
#   allows, so an include of any other folder is not found;
# - what the compiler really opened (its .d files) is checked against the row before the folder links,
#   which catches what the root cannot hide: "../x/Y.h", "a/../b/Y.h", a folder reached through a link;
# - every header is compiled in its own folder at least once (beside its .cpp, or on its own);
# - the folder's objects link on their own against the folders of its row only, with undefined symbols
#   refused, so a call that climbs does not link.
#
#   lumo_object_library(name SOURCES ... [LIBS ...] [FOLDER folder])  in a folder's CMakeLists.txt
#   lumo_layers_apply(TABLE file ELSEWHERE folders...)                once every folder is read
#
# The checks need the compiler's .d files, which Ninja deletes once read: they run with Makefiles.
# clang's sanitizer runtimes go only into executables, so a clang sanitizer build (the fuzz preset)
# cannot link a folder with every symbol defined: it turns LUMO_LAYER_CHECKS off.

option(LUMO_LAYER_CHECKS "Check includes and calls against the layer table while building" ON)
set(LUMO_LAYER_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../tools/check_layers.py)
get_filename_component(LUMO_LAYER_CHECK_SCRIPT ${LUMO_LAYER_CHECK_SCRIPT} ABSOLUTE)

function(lumo_layer_name folder out)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} ${name} PARENT_SCOPE)
endfunction()

# An object library of one folder of the table (by default the folder of the calling CMakeLists.txt).
function(lumo_object_library name)
    cmake_parse_arguments(A "" "FOLDER" "SOURCES;LIBS" ${ARGN})
    if(NOT A_FOLDER)
        file(RELATIVE_PATH A_FOLDER ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    add_library(${name} OBJECT ${A_SOURCES})
    target_link_libraries(${name} PUBLIC ${A_LIBS})
    if(COMMAND lumo_warnings)
        lumo_warnings(${name})
    endif()
    lumo_layer_name(${A_FOLDER} key)
    set_property(GLOBAL APPEND PROPERTY LUMO_LAYER_TARGETS_${key} ${name})
    set_property(GLOBAL APPEND PROPERTY LUMO_LAYER_FOLDERS ${A_FOLDER})
endfunction()

# Reads the table: LUMO_LAYER_ROWS (folders, in table order) and LUMO_LAYER_USES_<name> in the caller.
function(lumo_layers_read table)
    file(STRINGS ${table} lines)
    set(rows)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "#.*" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        if(NOT line MATCHES "^([^: ]+):(.*)$")
            message(FATAL_ERROR "${table}:${number}: expected 'folder: folders it may use', got '${line}'")
        endif()
        set(folder ${CMAKE_MATCH_1})
        separate_arguments(uses UNIX_COMMAND "${CMAKE_MATCH_2}")
        lumo_layer_name(${folder} name)
        list(APPEND rows ${folder})
        set(LUMO_LAYER_USES_${name} ${uses} PARENT_SCOPE)
    endforeach()
    set(LUMO_LAYER_ROWS ${rows} PARENT_SCOPE)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
endfunction()

# The folders that `folder` reaches through the rows, itself excluded (for links without shared objects).
function(lumo_layer_closure folder out)
    set(seen)
    lumo_layer_name(${folder} name)
    set(todo ${LUMO_LAYER_USES_${name}})
    while(todo)
        list(POP_FRONT todo next)
        if(next IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${next})
        lumo_layer_name(${next} next_name)
        list(APPEND todo ${LUMO_LAYER_USES_${next_name}})
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(lumo_layers_apply)
    cmake_parse_arguments(A "" "TABLE" "ELSEWHERE" ${ARGN})
    lumo_layers_read(${A_TABLE})
    # wasm-ld makes no shared objects: there each folder links an executable with everything below it.
    set(links_as_executable ${EMSCRIPTEN})
    if(DEFINED LUMO_LAYER_LINK_EXECUTABLE)
        set(links_as_executable ${LUMO_LAYER_LINK_EXECUTABLE})
    endif()
    if(LUMO_LAYER_CHECKS AND NOT CMAKE_GENERATOR MATCHES "Makefiles")
        message(FATAL_ERROR "The layer checks read the compilers' .d files, which ${CMAKE_GENERATOR} deletes: "
            "use a Makefiles generator (the presets do) or -DLUMO_LAYER_CHECKS=OFF")
    endif()
    get_property(registered GLOBAL PROPERTY LUMO_LAYER_FOLDERS)
    foreach(folder IN LISTS registered)
        if(NOT folder IN_LIST LUMO_LAYER_ROWS)
            message(FATAL_ERROR "${folder} builds an object library but is no row of ${A_TABLE}")
        endif()
    endforeach()
    set(manifest "")
    foreach(folder IN LISTS LUMO_LAYER_ROWS)
        lumo_layer_name(${folder} name)
        get_property(targets GLOBAL PROPERTY LUMO_LAYER_TARGETS_${name})
        if(NOT targets)
            if(folder IN_LIST A_ELSEWHERE)
                continue()
            endif()
            message(FATAL_ERROR "${A_TABLE}: ${folder} has no target in this build (lumo_object_library in "
                "${folder}/CMakeLists.txt, or name it among the folders built elsewhere)")
        endif()
        set(uses ${LUMO_LAYER_USES_${name}})

        # The include root: links to this folder and to the folders of its row, nothing else.
        set(root ${CMAKE_BINARY_DIR}/layers/${name})
        file(REMOVE_RECURSE ${root}/include)
        foreach(exposed IN LISTS folder uses)
            if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${exposed})
                message(FATAL_ERROR "${A_TABLE}: ${folder} may use ${exposed}, which is no folder")
            endif()
            get_filename_component(parent ${root}/include/${exposed} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${exposed} ${root}/include/${exposed} SYMBOLIC)
        endforeach()

        # Headers with no .cpp beside them compile on their own, so their includes are checked too.
        file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
        set(header_units)
        foreach(header IN LISTS headers)
            string(REGEX REPLACE "\\.h$" ".cpp" beside ${header})
            if(EXISTS ${beside})
                continue()
            endif()
            get_filename_component(file ${header} NAME)
            set(unit ${root}/headers/${file}.cpp)
            file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${folder}/${file}\"\n" @ONLY)
            list(APPEND header_units ${unit})
        endforeach()
        list(GET targets 0 first)
        if(header_units)
            target_sources(${first} PRIVATE ${header_units})
        endif()

        set(use_targets)
        set(built_uses)
        foreach(use IN LISTS uses)
            lumo_layer_name(${use} use_name)
            get_property(found GLOBAL PROPERTY LUMO_LAYER_TARGETS_${use_name})
            if(found)
                list(APPEND use_targets ${found})
                list(APPEND built_uses ${use})
            elseif(NOT use IN_LIST A_ELSEWHERE)
                message(FATAL_ERROR "${A_TABLE}: ${folder} uses ${use}, which has no target in this build")
            endif()
        endforeach()
        set(objects)
        foreach(target IN LISTS targets)
            # Replaces the directory's include folders: the root is all of the tree this folder sees.
            set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES ${root}/include)
            # The row's usage requirements (the libraries their headers need); object files do not pass on.
            target_link_libraries(${target} PUBLIC ${use_targets})
            list(APPEND objects "$<TARGET_OBJECTS:${target}>")
        endforeach()
        string(APPEND manifest "${folder}\t$<JOIN:${objects},\t>\n")

        if(NOT LUMO_LAYER_CHECKS)
            continue()
        endif()
        # The folder's own link: its objects and its row, every symbol defined.
        set(check ${name}_layer)
        if(links_as_executable)
            file(CONFIGURE OUTPUT ${root}/main.cpp CONTENT "int main() { return 0; }\n" @ONLY)
            add_executable(${check} ${root}/main.cpp)
            lumo_layer_closure(${folder} below)
            set(linked ${targets})
            foreach(use IN LISTS below)
                lumo_layer_name(${use} use_name)
                get_property(found GLOBAL PROPERTY LUMO_LAYER_TARGETS_${use_name})
                list(APPEND linked ${found})  # none for a folder built elsewhere
            endforeach()
            target_link_libraries(${check} PRIVATE ${linked})
            if(EMSCRIPTEN)
                # Only the link is wanted: no optimiser passes over it.
                target_link_options(${check} PRIVATE -O0 -sERROR_ON_UNDEFINED_SYMBOLS=1)
            endif()
        else()
            add_library(${check} SHARED)
            set(linked ${targets})
            foreach(use IN LISTS built_uses)
                lumo_layer_name(${use} use_name)
                list(APPEND linked ${use_name}_layer)
            endforeach()
            target_link_libraries(${check} PRIVATE ${linked})
            target_link_options(${check} PRIVATE -Wl,-z,defs)
        endif()
        set_target_properties(${check} PROPERTIES
            LIBRARY_OUTPUT_DIRECTORY ${root} RUNTIME_OUTPUT_DIRECTORY ${root})
        add_custom_command(TARGET ${check} PRE_LINK
            COMMAND ${LUMO_PYTHON} ${LUMO_LAYER_CHECK_SCRIPT} --deps ${folder}
                --table ${A_TABLE} --source-root ${CMAKE_SOURCE_DIR} --build-root ${CMAKE_BINARY_DIR}
                ${objects}
            COMMENT "Checking what ${folder} includes against ${A_TABLE}"
            COMMAND_EXPAND_LISTS VERBATIM)
    endforeach()
    # Every folder's objects, for the tests that check a whole build again (check_layers.py BUILD_DIR).
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/objects.txt CONTENT "${manifest}")
endfunction()
