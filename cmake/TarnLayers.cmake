# The layers of the library. Each folder is one object library whose sources see
# only the headers of their own folder and of the layers below that they name:
# tarn_layer() gives every layer an include root of its own, made of links to just
# those folders, so an include that runs up the layers fails to compile where it is
# written.
#
#   tarn_layer(<name> <folder> [<lower layer> ...])
#
# The layers named are taken with everything below them. Every layer is compiled
# with hidden visibility; the shared library exports what carries TARN_API.

set(TARN_LAYERS "")

function(tarn_layer name folder)
    set(closure ${folder})
    foreach(lower ${ARGN})
        if(NOT TARGET tarn_${lower})
            message(FATAL_ERROR "layer ${name}: the lower layer ${lower} is not defined yet")
        endif()
        get_property(lower_folders GLOBAL PROPERTY TARN_LAYER_FOLDERS_${lower})
        list(APPEND closure ${lower_folders})
    endforeach()
    list(REMOVE_DUPLICATES closure)
    set_property(GLOBAL PROPERTY TARN_LAYER_FOLDERS_${name} ${closure})

    set(root ${PROJECT_BINARY_DIR}/layers/${name})
    string(MAKE_C_IDENTIFIER ${folder} folder_id)
    set_property(GLOBAL PROPERTY TARN_LAYER_ROOT_${folder_id} ${root})
    file(REMOVE_RECURSE ${root})
    foreach(dir ${closure})
        get_filename_component(parent ${root}/${dir} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endforeach()

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    if(sources)
        add_library(tarn_${name} OBJECT ${sources})
    else()
        # A layer of headers only still has its include root and its place in the order.
        add_library(tarn_${name} INTERFACE)
    endif()
    if(sources)
        target_include_directories(tarn_${name} PRIVATE ${root})
        target_compile_definitions(tarn_${name} PRIVATE TARN_BUILDING)
        target_compile_options(tarn_${name} PRIVATE ${TARN_WARNINGS})
        set_target_properties(tarn_${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                                     VISIBILITY_INLINES_HIDDEN ON)
    endif()
    set(layers ${TARN_LAYERS})
    list(APPEND layers ${name})
    set(TARN_LAYERS ${layers} PARENT_SCOPE)
endfunction()
