# GDAL/OGR, for the GIS and CAD interchange (tarngis): the library itself never
# links it. Defines TARN_HAVE_GDAL and, when found, the target GDAL::GDAL. Included
# by each folder that needs it; the search runs once.
set(TARN_HAVE_GDAL OFF)
if(TARGET GDAL::GDAL)
    set(TARN_HAVE_GDAL ON)
    return()
endif()
get_property(checked GLOBAL PROPERTY TARN_GDAL_CHECKED)
if(checked)
    return()
endif()
set_property(GLOBAL PROPERTY TARN_GDAL_CHECKED ON)

option(TARN_WITH_GDAL "Build the GIS interchange (tarngis) where GDAL is installed" ON)
if(NOT TARN_WITH_GDAL)
    message(STATUS "GDAL not searched (TARN_WITH_GDAL is OFF): tarngis is not built, "
                   "tarn export and import keep to delimited text")
    return()
endif()

# 3.6 brought the options of OGRSpatialReference::SetFromUserInput.
find_package(GDAL 3.6 CONFIG QUIET)
if(NOT GDAL_FOUND)
    find_package(GDAL 3.6 MODULE QUIET)
endif()
if(GDAL_FOUND AND TARGET GDAL::GDAL)
    # Seen by every folder, as the tests and benchmarks link it too.
    set_target_properties(GDAL::GDAL PROPERTIES IMPORTED_GLOBAL TRUE)
    set(TARN_HAVE_GDAL ON)
    message(STATUS "GDAL ${GDAL_VERSION} found: tarngis is built")
else()
    message(STATUS "GDAL 3.6 or later (Debian libgdal-dev) not found: tarngis is not built, "
                   "tarn export and import keep to delimited text")
endif()
