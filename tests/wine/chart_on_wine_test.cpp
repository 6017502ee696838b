// The ADC chart of kelvo-demo.exe from the unpacked Windows package under Wine, on the X display
// the test runs with (Xvfb, no window manager), against kelvo-sim mapped as COM1: Ctrl+G in the
// main window opens "График АЦП", and its picture holds the channels' lines.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "colour_pixels.h"
#include "config_home.h"
#include "simulator_process.h"
#include "wine_desktop.h"
#include "wine_program.h"
#include "wine_session.h"

namespace kelvo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The colours of ADC4 (half the supply, a flat line) and ADC7 (1,1 V) on the chart.
constexpr std::array<Rgb, 2> kLineColours = {{{0x94, 0x67, 0xbd}, {0x17, 0xbe, 0xcf}}};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// The window's picture through ImageMagick's import, as binary PPM.
Picture Photograph(const std::string& window, const fs::path& file) {
    // ImageMagick writes 16-bit samples unless told otherwise.
    RunToEnd({KELVO_IMPORT, "-window", window, "-depth", "8", "ppm:" + file.string()});
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (magic != "P6" || picture.rgb.size() < 3U * picture.width * picture.height) return {};
    return picture;
}

// Pixels close to the colour in the right half of the picture, where the newest readings are
// drawn and no legend stands.
int LinePixels(const Picture& picture, const Rgb& colour) {
    return PixelsNear(picture.rgb.data(), 3U * picture.width,
                      {picture.width / 2, 0, picture.width, picture.height}, colour);
}

TEST(ChartOnWine, CtrlGOpensTheChartAndItDrawsTheLines) {
    ConfigHome home;
    SimulatorProcess simulator(KELVO_SIM_PATH, 1);
    WineSession::PointPort(1, home.PortsFolder() / "COM1");
    Reg({"add", kProgramKey, "/v", "Port", "/t", "REG_SZ", "/d", "COM1", "/f"});
    PackagedProgram program(home.Root());

    const auto main_window = WaitForWindowTitled(kProgramTitle, true);
    ASSERT_TRUE(main_window) << program.Output();
    // Keys reach a window on a bare X screen once it was clicked.
    ClickAt(*main_window, kAdcGroup.x, kAdcGroup.y);
    PressKeys({"ctrl+g"});
    const auto chart = WaitForWindowTitled("^График АЦП$", true, 0);
    ASSERT_TRUE(chart) << program.Output();

    // Polling every 1000 ms: a dozen readings make lines of a fifth of the minute shown.
    ASSERT_TRUE(simulator.WaitForOutput("AR  ADC read", 14));
    Screenshot(*chart, "adc-chart-wine.png");
    const Picture picture = Photograph(chart->id, fs::path(KELVO_WINE_FOLDER) / "adc-chart.ppm");
    ASSERT_GT(picture.width, 0);
    for (const auto& colour : kLineColours) EXPECT_GT(LinePixels(picture, colour), 40);
}

}  // namespace
}  // namespace kelvo::testing
