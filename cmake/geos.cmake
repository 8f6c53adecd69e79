# GEOS, the C API (geos_c.h), for the programs that compare this library's geometry
# with it: one test program (test_geos) and one benchmark (bench_geos). The library
# never links it. Defines TARN_HAVE_GEOS and, when found, the target tarn_geos_c.
# Included by each folder that needs it; the search runs once.
set(TARN_HAVE_GEOS OFF)
if(TARGET tarn_geos_c)
    set(TARN_HAVE_GEOS ON)
    return()
endif()
get_property(checked GLOBAL PROPERTY TARN_GEOS_CHECKED)
if(checked)
    return()
endif()
set_property(GLOBAL PROPERTY TARN_GEOS_CHECKED ON)

option(TARN_WITH_GEOS "Compare the geometry with GEOS where GEOS is installed" ON)
if(NOT TARN_WITH_GEOS)
    message(STATUS "GEOS not searched (TARN_WITH_GEOS is OFF): test_geos "
                   "reports itself skipped and bench_geos is not built")
    return()
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    # 3.10 brought GEOSCoordSeq_copyFromBuffer.
    pkg_check_modules(TARN_GEOS QUIET IMPORTED_TARGET GLOBAL "geos>=3.10")
    if(TARN_GEOS_FOUND)
        add_library(tarn_geos_c ALIAS PkgConfig::TARN_GEOS)
        set(TARN_HAVE_GEOS ON)
    endif()
endif()
if(NOT TARN_HAVE_GEOS)
    find_path(TARN_GEOS_INCLUDE_DIR geos_c.h)
    find_library(TARN_GEOS_LIBRARY geos_c)
    if(TARN_GEOS_INCLUDE_DIR AND TARN_GEOS_LIBRARY)
        file(STRINGS ${TARN_GEOS_INCLUDE_DIR}/geos_c.h version_lines
             REGEX "^#define GEOS_VERSION_(MAJOR|MINOR) ")
        string(REGEX REPLACE ".*MAJOR ([0-9]+).*MINOR ([0-9]+).*" "\\1.\\2" TARN_GEOS_VERSION
               "${version_lines}")
        if(TARN_GEOS_VERSION VERSION_GREATER_EQUAL 3.10)
            add_library(tarn_geos_c INTERFACE IMPORTED GLOBAL)
            target_include_directories(tarn_geos_c INTERFACE ${TARN_GEOS_INCLUDE_DIR})
            target_link_libraries(tarn_geos_c INTERFACE ${TARN_GEOS_LIBRARY})
            set(TARN_HAVE_GEOS ON)
        endif()
    endif()
endif()

if(TARN_HAVE_GEOS)
    message(STATUS "GEOS ${TARN_GEOS_VERSION} found: test_geos and bench_geos compare with it")
else()
    message(STATUS "GEOS 3.10 or later (Debian libgeos-dev) not found: test_geos "
                   "reports itself skipped and bench_geos is not built")
endif()
