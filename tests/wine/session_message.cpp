// session_message: the messages of the end of a Windows session, given to the windows of the
// running kelvo-demo.exe either as Windows gives them (sent, waiting for each answer) or as any
// other program can (posted).
//
//   session_message send|post query|end|called-off...
//
// Each message goes to every visible top-level window of the process whose window is titled
// "Kelvo Demo", in turn. Sending prints a line per message: its name and each window's answer.
// Exit status 2 when no such window is found, 1 when a message could not be given.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Message {
    const char* name;
    UINT message;
    WPARAM wparam;
};

constexpr Message kMessages[] = {
    {"query", WM_QUERYENDSESSION, 0},
    {"end", WM_ENDSESSION, TRUE},
    {"called-off", WM_ENDSESSION, FALSE},
};

struct Search {
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK Collect(HWND window, LPARAM search_address) {
    auto& search = *reinterpret_cast<Search*>(search_address);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search.process && IsWindowVisible(window)) search.windows.push_back(window);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "send") != 0 && std::strcmp(argv[1], "post") != 0)) {
        std::fprintf(stderr, "usage: session_message send|post query|end|called-off...\n");
        return 1;
    }
    const bool send = std::strcmp(argv[1], "send") == 0;
    const HWND main_window = FindWindowW(nullptr, L"Kelvo Demo");
    if (main_window == nullptr) return 2;
    Search search{0, {}};
    GetWindowThreadProcessId(main_window, &search.process);
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));

    for (int i = 2; i < argc; ++i) {
        const Message* message = nullptr;
        for (const Message& known : kMessages) {
            if (std::strcmp(argv[i], known.name) == 0) message = &known;
        }
        if (message == nullptr) return 1;
        if (send) std::printf("%s", message->name);
        for (const HWND window : search.windows) {
            if (send) {
                DWORD_PTR answer = 0;
                if (SendMessageTimeoutW(window, message->message, message->wparam, 0, SMTO_NORMAL,
                                        60000, &answer) == 0) {
                    return 1;
                }
                std::printf(" %d", static_cast<int>(answer));
            } else if (!PostMessageW(window, message->message, message->wparam, 0)) {
                return 1;
            }
        }
        if (send) std::printf("\n");
    }
    return 0;
}
