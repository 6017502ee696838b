# Fails when a .ts file leaves a text of the sources unfinished: one it has not translated yet,
# or one that the sources have and it lacks. lupdate merges the sources into a copy of the file
# (new texts come in unfinished), and the copy is read.
#   cmake -DLUPDATE=<lupdate> -DTS_FILE=<file.ts> -DSOURCE_LIST=<file of source paths>
#         -DWORK_DIR=<scratch folder> -P check-translations.cmake
foreach(variable IN ITEMS LUPDATE TS_FILE SOURCE_LIST WORK_DIR)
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

file(READ ${merged} text)
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*(<comment>[^<]*</comment>[ \t\r\n]*)?<translation type=\"unfinished\""
       unfinished "${text}")
if(unfinished)
    set(sources)
    foreach(entry IN LISTS unfinished)
        string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" source "${entry}")
        string(APPEND sources "\n  ${source}")
    endforeach()
    list(LENGTH unfinished count)
    message(FATAL_ERROR "${name} leaves ${count} text(s) unfinished; run the build's "
                        "update_translations target and translate them in Qt Linguist:${sources}")
endif()
