#include "cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace kelvo {
namespace {

// Length of the UTF-8 sequence that begins with this byte; 1 for a stray byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

class Converter {
  public:
    Converter(const char* to, const char* from) : descriptor_(iconv_open(to, from)) {
        if (descriptor_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Converter() { iconv_close(descriptor_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts everything; each input sequence that cannot be converted becomes one "?".
    std::string Convert(std::string_view input, bool input_is_utf8) {
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        std::string output;
        char buffer[256];
        char* in = const_cast<char*>(input.data());
        std::size_t in_left = input.size();
        while (in_left > 0) {
            char* out = buffer;
            std::size_t out_left = sizeof buffer;
            const std::size_t result = iconv(descriptor_, &in, &in_left, &out, &out_left);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            // EILSEQ or a sequence cut short at the end: replace it and go on after it.
            const std::size_t skip =
                input_is_utf8 ? SequenceLength(static_cast<unsigned char>(*in)) : 1;
            output.push_back('?');
            const std::size_t step = skip < in_left ? skip : in_left;
            in += step;
            in_left -= step;
            iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

  private:
    iconv_t descriptor_;
};

}  // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    thread_local Converter converter("WINDOWS-1251", "UTF-8");
    return converter.Convert(utf8, true);
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    thread_local Converter converter("UTF-8", "WINDOWS-1251");
    return converter.Convert(cp1251, false);
}

}  // namespace kelvo
