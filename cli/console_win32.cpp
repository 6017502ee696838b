/*
 * Reads the arguments from the wide command line and switches the output streams to raw UTF-8
 * while a Utf8Output lives.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console.h"
#include "wide_text.h"

namespace kelvo::cli {

std::vector<std::string> Utf8Arguments(int, char**) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(words[i]));
    // The words share one block, so they are copied before this single call frees them all.
    LocalFree(words);
    return arguments;
}

Utf8Output::Utf8Output() {
    // Text already buffered has to leave under the old mode.
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // 0 when the process has no console: then output goes to a file or pipe as it is.
    previous_code_page_ = GetConsoleOutputCP();
    if (previous_code_page_ != 0 && previous_code_page_ != CP_UTF8) {
        SetConsoleOutputCP(CP_UTF8);
    }
}

Utf8Output::~Utf8Output() {
    // Buffered text must reach the console before its code page changes back.
    std::fflush(stdout);
    std::fflush(stderr);
    if (previous_code_page_ != 0 && previous_code_page_ != CP_UTF8) {
        SetConsoleOutputCP(previous_code_page_);
    }
}

}  // namespace kelvo::cli
