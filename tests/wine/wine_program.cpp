/*
 * Helpers with which the Wine tests start the packaged program, read its output and work on the
 * registry. Reg goes through WineSession::Run, while PackagedProgram starts the Wine loader
 * itself; both rely on the prefix and environment that WineSession::Start sets up, so that comes
 * first. The program's output passes through a log file, which Output reads afresh at each call.
 */
#include "wine_program.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "wine_session.h"

namespace kelvo::testing {
namespace fs = std::filesystem;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // Going on from at + 1 counts overlapping matches too: "aa" occurs twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WindowsPath(const fs::path& file) {
    std::string path = "Z:" + file.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string Reg(const std::vector<std::string>& arguments) {
    return WineSession::Run("reg", arguments).out;
}

fs::path RecordingBrowser(const fs::path& folder) {
    const fs::path browser = folder / "browser";
    const fs::path opened = folder / "opened";
    // A streamed path comes out in double quotes, so the shell takes it as one word. The temporary
    // stream closes with the statement, so the script is complete before it is made executable.
    std::ofstream(browser) << "#!/bin/sh\necho \"$*\" >>" << opened << "\n";
    fs::permissions(browser, fs::perms::owner_all);
    Reg({"add", "HKCR\\.htm", "/ve", "/d", "htmlfile", "/f"});
    Reg({"add", "HKCU\\Software\\Wine\\WineBrowser", "/v", "Browsers", "/d", browser, "/f"});
    return opened;
}

namespace {

std::vector<std::string> PackagedCommand(const fs::path& log,
                                         const std::vector<std::string>& arguments) {
    // After the script come $0 ("sh"), $1 (the package folder) and $2 (the log); shift 2 leaves
    // the loader and its arguments, which need no quoting. The cd comes before the log is opened,
    // so a relative log path would be sought in the package folder. exec puts the loader in the
    // shell's place, so the exit status waited for is the loader's.
    std::vector<std::string> command = {
        "/bin/sh",
        "-c",
        "cd \"$1\" && log=$2 && shift 2 && exec \"$@\" >>\"$log\" 2>&1",
        "sh",
        KELVO_WINDOWS_PACKAGE,
        log.string(),
        KELVO_WINE_LOADER,
        "kelvo-demo.exe"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

}  // namespace

PackagedProgram::PackagedProgram(const fs::path& folder, const std::vector<std::string>& arguments)
    : log_(folder / "kelvo-demo.log"), process_(PackagedCommand(log_, arguments)) {}

std::string PackagedProgram::Output() const {
    return ReadFile(log_);
}

std::optional<int> PackagedProgram::Wait(std::chrono::milliseconds limit) {
    return process_.Wait(limit);
}

}  // namespace kelvo::testing
