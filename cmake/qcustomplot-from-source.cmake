# Debian packages QCustomPlot for Linux only. A Windows build compiles Debian's own source of
# it (scripts/fetch-qcustomplot-source.sh) with the same toolchain against the same Qt, as a
# static library under the name of Debian's CMake target.
set(KELVO_QCUSTOMPLOT_SOURCE "" CACHE PATH
    "Folder with Debian's qcustomplot.h and qcustomplot.cpp (scripts/fetch-qcustomplot-source.sh)")
if(NOT EXISTS "${KELVO_QCUSTOMPLOT_SOURCE}/qcustomplot.cpp")
    message(FATAL_ERROR "KELVO_QCUSTOMPLOT_SOURCE does not hold qcustomplot.cpp: pass "
                        "-DKELVO_QCUSTOMPLOT_SOURCE=$(scripts/fetch-qcustomplot-source.sh | tail -n 1)")
endif()
add_library(qcustomplot STATIC ${KELVO_QCUSTOMPLOT_SOURCE}/qcustomplot.cpp)
# Its own code keeps its own warnings out of ours.
target_include_directories(qcustomplot SYSTEM PUBLIC ${KELVO_QCUSTOMPLOT_SOURCE})
target_link_libraries(qcustomplot PUBLIC Qt6::Widgets Qt6::PrintSupport)
set_target_properties(qcustomplot PROPERTIES AUTOMOC ON)
add_library(QCustomPlotQt6::QCustomPlotQt6 ALIAS qcustomplot)
