// A graph drawn a pixel column at a time against the same graph drawn by Qt, one pixel wide
// and unsmoothed: in every column of the axis rectangle the same pixels from top to bottom, give
// or take one where a segment ends, and nothing outside the rectangle.

#include "pixel_line_graph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qcustomplot.h"

namespace kelvo {
namespace {

const QColor kLine(200, 30, 40);

struct Shape {
    const char* name;
    std::vector<QPointF> points;  // x 0 to 400, a unit a pixel of the screen; y 0 to 10
};

// Each column's topmost and lowest pixel of the line's colour; none for a column without.
using Column = std::optional<std::pair<int, int>>;

std::vector<Column> Columns(const QImage& image, const QRect& area) {
    std::vector<Column> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        Column column;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (image.pixelColor(x, y) != kLine) continue;
            column = column ? std::make_pair(column->first, y) : std::make_pair(y, y);
        }
        columns.push_back(column);
    }
    return columns;
}

int PixelsOutside(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += !area.contains(x, y) && image.pixelColor(x, y) == kLine;
        }
    }
    return count;
}

// The plot as the screen shows it, in device pixels, and its axis rectangle in them.
struct Picture {
    QImage image;
    QRect area;
};

Picture Drawn(const Shape& shape, PixelLineGraph::Drawing drawing) {
    QCustomPlot plot;
    plot.resize(420, 300);
    plot.axisRect()->setAutoMargins(QCP::msNone);
    plot.axisRect()->setMargins(QMargins(10, 10, 10, 10));
    plot.xAxis->setRange(0, 400);
    plot.yAxis->setRange(0, 10);
    auto* graph = new PixelLineGraph(plot.xAxis, plot.yAxis);
    graph->setPen(QPen(kLine, 0));
    graph->setAntialiased(false);
    graph->setAdaptiveSampling(false);
    graph->SetDrawing(drawing);
    for (const QPointF& point : shape.points) graph->addData(point.x(), point.y());
    plot.replot();
    const QImage image = plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = image.devicePixelRatio();
    const QRectF area = plot.axisRect()->rect();
    return {image, QRectF(area.topLeft() * ratio, area.size() * ratio).toRect()};
}

std::vector<QPointF> Walk() {
    // Steep, shallow and level stretches.
    std::vector<QPointF> points;
    double y = 5;
    for (int step = 0; step <= 60; ++step) {
        points.emplace_back(step * 400.0 / 60, y);
        y += std::sin(step * 1.7) * (step % 3 == 0 ? 4 : 0.3);
        y = std::clamp(y, 0.5, 9.5);
    }
    return points;
}

constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

class PixelLineGraphTest : public ::testing::TestWithParam<Shape> {};

// Run once as it is and once under a screen scaled up (QT_SCALE_FACTOR).
TEST_P(PixelLineGraphTest, DrawsThePixelsQtDraws) {
    const Picture ours = Drawn(GetParam(), PixelLineGraph::Drawing::ByColumns);
    const Picture qts = Drawn(GetParam(), PixelLineGraph::Drawing::ByQt);
    const std::vector<Column> expected = Columns(qts.image, qts.area);
    const std::vector<Column> drawn = Columns(ours.image, ours.area);
    int differing = 0;
    for (std::size_t x = 0; x < expected.size(); ++x) {
        const bool alike =
            expected[x].has_value() == drawn[x].has_value() &&
            (!expected[x] || (std::abs(expected[x]->first - drawn[x]->first) <= 1 &&
                              std::abs(expected[x]->second - drawn[x]->second) <= 1));
        differing += alike ? 0 : 1;
    }
    // A column where Qt's line ends and ours starts may differ; no more than that.
    EXPECT_LE(differing, 2) << "of " << expected.size() << " columns";
    EXPECT_EQ(PixelsOutside(ours.image, ours.area), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PixelLineGraphTest,
    ::testing::Values(Shape{"walk", Walk()},
                      Shape{"broken",
                            {{40, 2}, {120, 8}, {160, kGap}, {200, 8}, {280, 1}, {360, 9}}},
                      Shape{"vertical", {{80.3, 1}, {80.3, 9}, {84.6, 9}, {84.6, 1}}},
                      Shape{"far_outside", {{-1e9, -1e9}, {200, 5}, {1e9, 1e12}, {1e9, -5}}}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// A whole recording's columns: up one column and down the next, on whole pixels, the height
// changing as a sine does. Each column is its stroke from its lowest to its highest.
TEST(PixelLineGraphColumnsTest, EachColumnRunsFromItsLowestToItsHighest) {
    Shape shape{"envelope", {}};
    std::vector<std::pair<double, double>> extents;
    for (int column = 0; column < 400; ++column) {
        const double swing = 1 + 3.5 * std::abs(std::sin(column / 20.0));
        extents.emplace_back(5 - swing, 5 + swing);
        shape.points.emplace_back(column, column % 2 == 0 ? 5 - swing : 5 + swing);
        shape.points.emplace_back(column, column % 2 == 0 ? 5 + swing : 5 - swing);
    }
    const Picture ours = Drawn(shape, PixelLineGraph::Drawing::ByColumns);
    const double ratio = ours.image.devicePixelRatio();
    // As the value axis places a value: up from its last row of logical pixels.
    const auto row = [&](double volts) {
        return ours.area.bottom() + 1 - ratio - volts / 10 * ours.area.height();
    };
    const std::vector<Column> pixels = Columns(ours.image, ours.area);
    // A column of the plot is as many of the screen's as its scale.
    std::vector<Column> drawn(extents.size());
    for (std::size_t x = 0; x < pixels.size(); ++x) {
        Column& column = drawn[static_cast<std::size_t>(x / ratio)];
        if (!pixels[x]) continue;
        column = column ? std::make_pair(std::min(column->first, pixels[x]->first),
                                         std::max(column->second, pixels[x]->second))
                        : pixels[x];
    }
    // A pixel or two where a stroke ends.
    const double slack = 2 * ratio;
    int wrong = 0;
    // The first column lies under the value axis's line.
    for (std::size_t column = 1; column < drawn.size(); ++column) {
        const auto& [low, high] = extents[column];
        // Its own stroke whole; the joins to its neighbours may reach as far as theirs.
        double lowest = low;
        double highest = high;
        for (const std::size_t next : {column - 1, column + 1}) {
            if (next >= extents.size()) continue;
            lowest = std::min(lowest, extents[next].first);
            highest = std::max(highest, extents[next].second);
        }
        const Column& seen = drawn[column];
        const bool whole =
            seen && seen->first <= row(high) + slack && seen->second >= row(low) - slack;
        const bool within =
            seen && seen->first >= row(highest) - slack && seen->second <= row(lowest) + slack;
        if (!(whole && within))
            std::fprintf(stderr, "c %zu seen %d..%d own %f..%f reach %f..%f\n", column,
                         seen ? seen->first : -1, seen ? seen->second : -1, row(high), row(low),
                         row(highest), row(lowest));
        wrong += whole && within ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0) << "of " << drawn.size() << " columns";
    EXPECT_EQ(PixelsOutside(ours.image, ours.area), 0);
}

// The hour of a time view at the shortest period is dense, a minute of it is not.
TEST(PixelLineGraphDenseTest, ByColumnsOnlyWhenTheReadingsOutnumberTheColumnsTwice) {
    using Drawing = PixelLineGraph::Drawing;
    Shape dense{"dense", {}};
    for (int reading = 0; reading < 2000; ++reading) {
        dense.points.emplace_back(reading * 0.2, 5 + 4 * std::sin(reading * 0.37));
    }
    const Shape sparse{"walk", Walk()};
    EXPECT_EQ(Drawn(dense, Drawing::ByColumnsIfDense).image,
              Drawn(dense, Drawing::ByColumns).image);
    EXPECT_NE(Drawn(dense, Drawing::ByColumnsIfDense).image, Drawn(dense, Drawing::ByQt).image);
    EXPECT_EQ(Drawn(sparse, Drawing::ByColumnsIfDense).image, Drawn(sparse, Drawing::ByQt).image);
}

}  // namespace
}  // namespace kelvo
