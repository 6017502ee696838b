# Builds a wheel of the kelvo package with the C library inside the package folder, where the
# package looks for it first: pip and Debian's setuptools, offline, in a copy of the package
# (pip builds in the folder it is given). The wheel is pure Python but for the library, so its
# tags are py3-none-PLATFORM. Run as a script or included, with these set:
#   KELVO_WHEEL_PYTHON    a Python with pip, setuptools and wheel
#   KELVO_WHEEL_SOURCE    this folder
#   KELVO_WHEEL_LIBRARY   the library file, put into the package as KELVO_WHEEL_LIBRARY_NAME
#   KELVO_WHEEL_STRIP     strip, for a library that still carries its symbols (or nothing)
#   KELVO_WHEEL_PLATFORM  the platform tag: linux_x86_64, win_amd64
#   KELVO_WHEEL_NAME      the wheel's file name, which carries the library's version
#   KELVO_WHEEL_STAGE     a folder of the build to work in
#   KELVO_WHEEL_OUTPUT    the folder that receives the wheel
file(REMOVE_RECURSE "${KELVO_WHEEL_STAGE}")
file(COPY "${KELVO_WHEEL_SOURCE}/pyproject.toml" "${KELVO_WHEEL_SOURCE}/README.md"
     DESTINATION "${KELVO_WHEEL_STAGE}")
file(COPY "${KELVO_WHEEL_SOURCE}/kelvo" DESTINATION "${KELVO_WHEEL_STAGE}"
     PATTERN __pycache__ EXCLUDE)
set(library "${KELVO_WHEEL_STAGE}/kelvo/${KELVO_WHEEL_LIBRARY_NAME}")
file(COPY_FILE "${KELVO_WHEEL_LIBRARY}" "${library}")
if(KELVO_WHEEL_STRIP)
    execute_process(COMMAND "${KELVO_WHEEL_STRIP}" --strip-unneeded "${library}"
                    COMMAND_ERROR_IS_FATAL ANY)
endif()

execute_process(
    COMMAND "${KELVO_WHEEL_PYTHON}" -m pip wheel --no-build-isolation --no-index --no-deps
            --no-cache-dir --quiet --wheel-dir "${KELVO_WHEEL_STAGE}/dist"
            "--config-settings=--build-option=--plat-name=${KELVO_WHEEL_PLATFORM}"
            "${KELVO_WHEEL_STAGE}"
    COMMAND_ERROR_IS_FATAL ANY)
# The package's version comes from kelvo.__version__, which must be the library's.
if(NOT EXISTS "${KELVO_WHEEL_STAGE}/dist/${KELVO_WHEEL_NAME}")
    file(GLOB made RELATIVE "${KELVO_WHEEL_STAGE}/dist" "${KELVO_WHEEL_STAGE}/dist/*")
    message(FATAL_ERROR "pip made ${made}, not ${KELVO_WHEEL_NAME}: __version__ in "
                        "python/kelvo/__init__.py is not the library's version")
endif()
file(COPY_FILE "${KELVO_WHEEL_STAGE}/dist/${KELVO_WHEEL_NAME}"
     "${KELVO_WHEEL_OUTPUT}/${KELVO_WHEEL_NAME}")
