# Generated pictures and sounds.
#
#   include(tools/assetgen/assets.cmake)   # from the top-level CMakeLists.txt
#
# Defines the target `assets` (part of ALL), which draws every manifest entry
# into ASSET_OUT_DIR (default: <source>/assets) and runs again only when the
# generator's sources or the manifest change, and the tests assets_manifest,
# assets_layout, assetgen_rejects_unknown_entry and assetgen_writes_small_close_pictures (they
# need enable_testing()).
# Dependencies: tools/assetgen/install-deps.sh.

get_filename_component(ASSETGEN_DIR "${CMAKE_CURRENT_LIST_DIR}" ABSOLUTE)
get_filename_component(ASSETGEN_ROOT "${ASSETGEN_DIR}/../.." ABSOLUTE)
if(NOT DEFINED ASSET_OUT_DIR OR ASSET_OUT_DIR STREQUAL "")
    set(ASSET_OUT_DIR "${ASSETGEN_ROOT}/assets")
endif()

# pycairo comes from Debian's python3-cairo, so prefer the system interpreter
# over whatever python3 is first on PATH.
mp_system_python(ASSETGEN_PYTHON "import cairo, numpy" "Python 3 with pycairo and numpy, for the asset generator")
if(NOT ASSETGEN_PYTHON)
    message(FATAL_ERROR "No python3 with pycairo found. Run ${ASSETGEN_DIR}/install-deps.sh first.")
endif()

include(ProcessorCount)
ProcessorCount(_assetgen_jobs)
if(_assetgen_jobs EQUAL 0)
    set(_assetgen_jobs 2)
endif()

file(GLOB ASSETGEN_SOURCES CONFIGURE_DEPENDS "${ASSETGEN_DIR}/*.py")
set(ASSETGEN_MANIFEST "${ASSETGEN_DIR}/manifest.txt")
set(ASSETGEN_STAMP "${ASSET_OUT_DIR}/.assetgen.stamp")
# Each picture's form (palette or full colour), its measured closeness to the drawing and size.
set(ASSETGEN_REPORT "${CMAKE_CURRENT_BINARY_DIR}/assetgen-report.txt")

add_custom_command(
    OUTPUT "${ASSETGEN_STAMP}"
    COMMAND "${ASSETGEN_PYTHON}" "${ASSETGEN_DIR}/assetgen.py"
            --out "${ASSET_OUT_DIR}" --manifest "${ASSETGEN_MANIFEST}"
            --stamp "${ASSETGEN_STAMP}" --report "${ASSETGEN_REPORT}" --jobs ${_assetgen_jobs}
    BYPRODUCTS "${ASSETGEN_REPORT}"
    DEPENDS ${ASSETGEN_SOURCES} "${ASSETGEN_MANIFEST}"
    COMMENT "Drawing pictures and sounds into ${ASSET_OUT_DIR}"
    VERBATIM)
add_custom_target(assets ALL DEPENDS "${ASSETGEN_STAMP}")

add_test(NAME assets_manifest
         COMMAND "${ASSETGEN_PYTHON}" "${ASSETGEN_ROOT}/tests/assets/check_assets.py"
                 --manifest "${ASSETGEN_MANIFEST}" --dir "${ASSET_OUT_DIR}")
add_test(NAME assets_layout
         COMMAND "${ASSETGEN_PYTHON}" "${ASSETGEN_ROOT}/tests/assets/check_layout.py"
                 --dir "${ASSET_OUT_DIR}")
add_test(NAME assetgen_rejects_unknown_entry
         COMMAND "${ASSETGEN_PYTHON}" "${ASSETGEN_ROOT}/tests/assets/check_unknown_entry.py"
                 --generator "${ASSETGEN_DIR}/assetgen.py" --manifest "${ASSETGEN_MANIFEST}")
add_test(NAME assetgen_writes_small_close_pictures
         COMMAND "${ASSETGEN_PYTHON}" "${ASSETGEN_ROOT}/tests/assets/check_encoding.py"
                 --generator "${ASSETGEN_DIR}/assetgen.py" --manifest "${ASSETGEN_MANIFEST}")
set_tests_properties(assets_manifest assets_layout assetgen_rejects_unknown_entry assetgen_writes_small_close_pictures
                     PROPERTIES LABELS assets)
