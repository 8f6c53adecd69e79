# The image codecs that the cairnimage layer reads PNG, JPEG and TIFF files with:
# Debian's libpng, libjpeg-turbo and libtiff (scripts/deps installs them). Only that
# layer compiles against them; the libraries that hold its objects link them
# privately, through the global property TARN_PRIVATE_LINKS.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
target_link_libraries(tarn_cairnimage PRIVATE PNG::PNG JPEG::JPEG TIFF::TIFF)
set_property(GLOBAL APPEND PROPERTY TARN_PRIVATE_LINKS PNG::PNG JPEG::JPEG TIFF::TIFF)
