// volatile_key: makes a key below HKEY_CURRENT_USER that lasts only until the session ends.
// No lasting key can be made under it, so a program whose key belongs there can neither create
// that key nor save into it.
//
//   volatile_key Software\_KV-Tools

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volatile_key PATH_BELOW_HKEY_CURRENT_USER\n");
        return 2;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, argv[1], 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return 1;
    }
    RegCloseKey(key);
    return 0;
}
