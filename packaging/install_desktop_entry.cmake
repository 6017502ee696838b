# Runs at install time: the entry must name the installed program and the folder that holds
# help/ under the prefix chosen then (cmake --install --prefix, or the package's prefix), not
# the one the build was configured with.
cmake_path(ABSOLUTE_PATH KELVO_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE program_dir)
cmake_path(ABSOLUTE_PATH KELVO_HOME_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE KELVO_WORKING_DIR)
set(KELVO_PROGRAM "${program_dir}/kelvo-demo")

# One staging file per destination, so that two installs at once cannot mix their entries.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(staged "${KELVO_STAGING_DIR}/${destination}/${KELVO_APP_ID}.desktop")
configure_file("${KELVO_DESKTOP_TEMPLATE}" "${staged}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KELVO_APPLICATIONS_DIR}" TYPE FILE
     FILES "${staged}")
