#pragma once

#include <string>
#include <vector>

namespace kelvo::cli {

// The arguments after the program's name as UTF-8, whatever the system's code page: Windows
// hands main() its text in the ANSI code page (1251 on a Russian Windows), so there they are
// read anew from the wide command line.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// For its lifetime, stdout and stderr carry UTF-8 text byte for byte as on Linux: on Windows in
// binary mode (a line feed stays one byte) and, when they are a console, with the console
// showing UTF-8 (its code page is put back afterwards).
class Utf8Output {
  public:
    Utf8Output();
    ~Utf8Output();
    Utf8Output(const Utf8Output&) = delete;
    Utf8Output& operator=(const Utf8Output&) = delete;

  private:
    [[maybe_unused]] unsigned previous_code_page_ = 0;  // the Windows side only
};

}  // namespace kelvo::cli
