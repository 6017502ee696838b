# The build step that fails on a text left unfinished (cmake/check-translations.cmake), run on
# small sources and .ts files of its own:
#   cmake -DLUPDATE=<lupdate> -DLCONVERT=<lconvert> -DCHECK=<check-translations.cmake>
#         -DWORK_DIR=<folder> -P this
# Each case says whether the check passes and which text it names when it fails. Whatever
# lupdate or a translator puts beside a text (a comment for the translator, the text it
# replaced) must not hide it.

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
        COMMAND ${CMAKE_COMMAND} -DLUPDATE=${LUPDATE} -DLCONVERT=${LCONVERT}
                -DTS_FILE=${folder}/kelvo_en.ts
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
# A new text with a comment for the translator ("//:"), which lupdate writes between the text
# and its translation.
set(commented_text [=[#include <QCoreApplication>
QString Search() { return QCoreApplication::translate("MainWindow", "Поиск"); }
//: The button that ends the program.
QString Exit() { return QCoreApplication::translate("MainWindow", "Выход"); }
]=])
# The same text twice, told apart by a disambiguation.
set(disambiguated_text [=[#include <QCoreApplication>
QString Search() { return QCoreApplication::translate("MainWindow", "Поиск"); }
QString Find() { return QCoreApplication::translate("MainWindow", "Поиск", "menu"); }
]=])
set(plural_text [=[#include <QCoreApplication>
QString Search() { return QCoreApplication::translate("MainWindow", "Поиск"); }
QString Ports(int n) { return QCoreApplication::translate("MainWindow", "%n порт(ов)", "", n); }
]=])
set(semicolon_text [=[#include <QCoreApplication>
QString Search() { return QCoreApplication::translate("MainWindow", "Поиск"); }
QString Stays() { return QCoreApplication::translate("MainWindow", "Не удалось; ничего & <b>"); }
]=])

# The translated file, with an element put between the text and its translation, and marked
# unfinished or not.
function(ts_with_element element unfinished output)
    set(translation "<translation>Search</translation>")
    if(unfinished)
        set(translation "<translation type=\"unfinished\">Search</translation>")
    endif()
    string(REPLACE "<translation>Search</translation>" "${element}\n        ${translation}" ts
           "${translated}")
    set(${output} "${ts}" PARENT_SCOPE)
endfunction()
string(REPLACE "<translation>Search</translation>" "<translation type=\"unfinished\"></translation>"
       unfinished_ts "${translated}")
string(REPLACE "<translation>Search</translation>"
       "<translation type=\"unfinished\">Search</translation>" drafted_ts "${translated}")
ts_with_element("<translatorcomment>Keep it short.</translatorcomment>" TRUE noted_ts)
# lupdate's merge of a changed text with a similar one: the translation is the old text's.
ts_with_element("<oldsource>Поиск платы</oldsource>" TRUE merged_ts)
ts_with_element("<extracomment>Finds the board.</extracomment>
        <translatorcomment>Keep it short.</translatorcomment>" FALSE finished_commented_ts)

check_case(every_text_translated "${one_text}" "${translated}" "")
check_case(a_finished_text_with_comments "${one_text}" "${finished_commented_ts}" "")
check_case(a_new_text_in_the_sources "${two_texts}" "${translated}" "Выход")
check_case(a_new_text_with_a_translators_comment "${commented_text}" "${translated}" "Выход")
check_case(a_new_disambiguated_text "${disambiguated_text}" "${translated}" "Поиск")
check_case(a_new_plural_text "${plural_text}" "${translated}" "%n порт(ов)")
check_case(a_new_text_with_a_semicolon "${semicolon_text}" "${translated}"
           "Не удалось; ничего & <b>")
check_case(a_text_left_unfinished "${one_text}" "${unfinished_ts}" "Поиск")
check_case(a_draft_not_marked_finished "${one_text}" "${drafted_ts}" "Поиск")
check_case(an_unfinished_text_with_a_translators_note "${one_text}" "${noted_ts}" "Поиск")
check_case(an_unfinished_text_merged_from_a_similar_one "${one_text}" "${merged_ts}" "Поиск")
