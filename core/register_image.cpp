#include "register_image.h"

namespace kelvo {
namespace {

// The runs in the order of a port's rows.
constexpr std::array<RegisterRun RegisterImage::*, 3> kRowRuns{
    &RegisterImage::port, &RegisterImage::ddr, &RegisterImage::pin};

constexpr int kPorts = 4;

// The index in the image (and in kRegisterNames) of the register that a row shows.
int RowImageIndex(int row) {
    constexpr int kRowsPerPort = static_cast<int>(kRowRuns.size());
    return (row % kRowsPerPort) * kPorts + row / kRowsPerPort;
}

// Bit column k (0 for the leftmost box) is bit 7 − k.
constexpr std::uint8_t ColumnMask(int column) {
    return static_cast<std::uint8_t>(0x80u >> column);
}

}  // namespace

std::uint8_t& ImageRegister(RegisterImage& image, int index) {
    const auto at = static_cast<std::size_t>(index);
    return (image.*kRowRuns[at / kPorts])[at % kPorts];
}

std::uint8_t ImageRegister(const RegisterImage& image, int index) {
    return ImageRegister(const_cast<RegisterImage&>(image), index);
}

std::uint8_t RowRegister(const RegisterImage& image, int row) {
    return ImageRegister(image, RowImageIndex(row));
}

void SetRowRegister(RegisterImage& image, int row, std::uint8_t value) {
    ImageRegister(image, RowImageIndex(row)) = value;
}

std::string_view RowRegisterName(int row) {
    return kRegisterNames[static_cast<std::size_t>(RowImageIndex(row))];
}

RowBits BitsOfRegister(std::uint8_t value) {
    RowBits bits{};
    for (std::size_t column = 0; column < bits.size(); ++column) {
        bits[column] = (value & ColumnMask(static_cast<int>(column))) != 0;
    }
    return bits;
}

std::uint8_t RegisterOfBits(const RowBits& bits) {
    std::uint8_t value = 0;
    for (std::size_t column = 0; column < bits.size(); ++column) {
        if (bits[column]) value |= ColumnMask(static_cast<int>(column));
    }
    return value;
}

}  // namespace kelvo
