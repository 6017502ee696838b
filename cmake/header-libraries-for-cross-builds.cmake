# Debian's header-only CLI11 and nlohmann-json serve a cross build as well, but their own
# CMake targets would put all of /usr/include, glibc's headers among them, on the target
# compiler's path. These targets of the same names see only the two libraries' folders.
set(staged ${CMAKE_BINARY_DIR}/header-libraries)
foreach(folder IN ITEMS CLI nlohmann)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/setup-debian.sh")
    endif()
    file(MAKE_DIRECTORY ${staged})
    file(CREATE_LINK /usr/include/${folder} ${staged}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${staged}
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${staged})
