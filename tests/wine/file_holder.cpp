// file_holder: holds a file as another program does until it is ended: "load" keeps a library
// loaded, as a Python kernel keeps kelvo.dll once the kelvo package has made its first call;
// "open" keeps a file open for reading, sharing reading and writing, as most programs open one.
//
//   file_holder load|open PATH
//
// Prints "holding" once it holds the file; exit status 1 when it could not, 2 for bad
// arguments.

#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool load = argc == 3 && std::strcmp(argv[1], "load") == 0;
    if (argc != 3 || (!load && std::strcmp(argv[1], "open") != 0)) {
        std::fprintf(stderr, "usage: file_holder load|open PATH\n");
        return 2;
    }
    const bool held = load
                          ? LoadLibraryA(argv[2]) != nullptr
                          : CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE;
    if (!held) {
        std::fprintf(stderr, "file_holder: %s: error %lu\n", argv[2], GetLastError());
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    Sleep(INFINITE);
}
