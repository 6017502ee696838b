# The build step that fails on a text left unfinished (cmake/check-translations.cmake), run on
# small sources and .ts files of its own:
#   cmake -DLUPDATE=<lupdate> -DCHECK=<check-translations.cmake> -DWORK_DIR=<folder> -P this
# Each case says whether the check passes and which text it names when it fails.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

set(translated [=[<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>MainWindow</name>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
</context>
</TS>
]=])

# name | source text of the program | .ts file | the unfinished text named, or nothing
function(check_case name source ts unfinished)
    set(folder ${WORK_DIR}/${name})
    file(MAKE_DIRECTORY ${folder})
    file(WRITE ${folder}/window.cpp "${source}")
    file(WRITE ${folder}/kelvo_en.ts "${ts}")
    file(WRITE ${folder}/sources.lst "${folder}/window.cpp\n")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DLUPDATE=${LUPDATE} -DTS_FILE=${folder}/kelvo_en.ts
                -DSOURCE_LIST=${folder}/sources.lst -DWORK_DIR=${folder}/check -P ${CHECK}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
    )
    if(unfinished STREQUAL "")
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${name}: the check failed:\n${output}")
        endif()
    else()
        if(result EQUAL 0)
            message(FATAL_ERROR "${name}: the check passed, leaving \"${unfinished}\" unfinished")
        endif()
        string(FIND "${output}" "${unfinished}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${name}: the failure does not name \"${unfinished}\":\n${output}")
        endif()
    endif()
    file(READ ${folder}/kelvo_en.ts after)
    if(NOT after STREQUAL ts)
        message(FATAL_ERROR "${name}: the check changed the .ts file itself")
    endif()
    message(STATUS "${name}: as expected")
endfunction()

set(one_text [=[#include <QCoreApplication>
QString Search() { return QCoreApplication::translate("MainWindow", "Поиск"); }
]=])
set(two_texts [=[#include <QCoreApplication>
QString Search() { return QCoreApplication::translate("MainWindow", "Поиск"); }
QString Exit() { return QCoreApplication::translate("MainWindow", "Выход"); }
]=])
string(REPLACE "<translation>Search</translation>" "<translation type=\"unfinished\"></translation>"
       unfinished_ts "${translated}")
string(REPLACE "<translation>Search</translation>"
       "<translation type=\"unfinished\">Search</translation>" drafted_ts "${translated}")

check_case(every_text_translated "${one_text}" "${translated}" "")
check_case(a_new_text_in_the_sources "${two_texts}" "${translated}" "Выход")
check_case(a_text_left_unfinished "${one_text}" "${unfinished_ts}" "Поиск")
check_case(a_draft_not_marked_finished "${one_text}" "${drafted_ts}" "Поиск")
