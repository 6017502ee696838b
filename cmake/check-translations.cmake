# Fails when a .ts file leaves a text of the sources unfinished: one it has not translated yet,
# or one that the sources have and it lacks. lupdate merges the sources into a copy of the file
# (new texts come in unfinished), and lconvert, which reads the copy as Qt Linguist does, keeps
# only its unfinished texts: whatever else the file holds about a text (comments for the
# translator, the text it replaced), Qt's own reader decides what is finished.
#   cmake -DLUPDATE=<lupdate> -DLCONVERT=<lconvert> -DTS_FILE=<file.ts>
#         -DSOURCE_LIST=<file of source paths> -DWORK_DIR=<scratch folder>
#         -P check-translations.cmake
foreach(variable IN ITEMS LUPDATE LCONVERT TS_FILE SOURCE_LIST WORK_DIR)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "check-translations.cmake needs -D${variable}=...")
    endif()
endforeach()

get_filename_component(name ${TS_FILE} NAME)
file(MAKE_DIRECTORY ${WORK_DIR})
set(merged ${WORK_DIR}/${name})
file(COPY_FILE ${TS_FILE} ${merged})
execute_process(
    COMMAND ${LUPDATE} -silent -locations none -no-obsolete @${SOURCE_LIST} -ts ${merged}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${output}")
endif()

set(unfinished_file ${WORK_DIR}/unfinished-${name})
execute_process(
    COMMAND ${LCONVERT} -no-finished -no-obsolete -of ts -o ${unfinished_file} -i ${merged}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lconvert could not read ${name}:\n${output}")
endif()

# Qt's writer escapes "<" in texts, so each "<message" opens one of the texts left and each
# "<source>" begins its text. The texts are cut out one by one, not as a CMake list, which a
# ";" in a text would split.
file(READ ${unfinished_file} text)
string(REGEX MATCHALL "<message[ >]" messages "${text}")
list(LENGTH messages count)
if(count GREATER 0)
    set(sources)
    string(FIND "${text}" "<source>" start)
    while(NOT start EQUAL -1)
        math(EXPR start "${start} + 8")
        string(SUBSTRING "${text}" ${start} -1 text)
        string(FIND "${text}" "</source>" end)
        string(SUBSTRING "${text}" 0 ${end} source)
        # The entities Qt's writer uses, "&amp;" last.
        string(REPLACE "&lt;" "<" source "${source}")
        string(REPLACE "&gt;" ">" source "${source}")
        string(REPLACE "&quot;" "\"" source "${source}")
        string(REPLACE "&apos;" "'" source "${source}")
        string(REPLACE "&amp;" "&" source "${source}")
        string(APPEND sources "\n  ${source}")
        string(FIND "${text}" "<source>" start)
    endwhile()
    message(FATAL_ERROR "${name} leaves ${count} text(s) unfinished; run the build's "
                        "update_translations target and translate them in Qt Linguist:${sources}")
endif()
