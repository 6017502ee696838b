#include "pixel_line_graph.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kelvo {
namespace {

// Spans of pixels, one column at a time, on an image of premultiplied ARGB.
class ColumnCanvas {
  public:
    ColumnCanvas(QImage& image, QRgb colour)
        : bits_(reinterpret_cast<QRgb*>(image.bits())),
          stride_(image.bytesPerLine() / static_cast<int>(sizeof(QRgb))),
          width_(image.width()),
          height_(image.height()),
          colour_(qPremultiply(colour)) {}

    // The pixels a line from a to b passes through: in each column it crosses, from the
    // height where it enters to the one where it leaves, so that neighbouring columns meet.
    void Line(QPointF a, QPointF b) {
        if (a.x() > b.x()) std::swap(a, b);
        if (b.x() < -1 || a.x() > width_) return;  // beside the image
        // Clamped before rounding: a point far outside must not overflow a long.
        const long first = std::lround(std::floor(std::max(a.x(), -1.0)));
        const long last = std::lround(std::floor(std::min(b.x(), static_cast<double>(width_))));
        if (first == last) {
            Span(first, a.y(), b.y());
            return;
        }
        const double slope = (b.y() - a.y()) / (b.x() - a.x());
        const auto height_at = [&](double x) { return a.y() + slope * (x - a.x()); };
        for (long column = std::max(first, 0L); column <= std::min(last, width_ - 1); ++column) {
            const double enters = column == first ? a.y() : height_at(column);
            const double leaves = column == last ? b.y() : height_at(column + 1.0);
            Span(column, enters, leaves);
        }
    }

  private:
    void Span(long column, double from, double to) {
        if (column < 0 || column >= width_) return;
        if (from > to) std::swap(from, to);
        if (!(to >= 0 && from < height_)) return;  // above, below, or not a number
        const long top = std::lround(std::floor(std::max(from, 0.0)));
        const long bottom = std::lround(std::floor(std::min(to, height_ - 1.0)));
        QRgb* pixel = bits_ + top * stride_ + column;
        for (long row = top; row <= bottom; ++row, pixel += stride_) *pixel = colour_;
    }

    QRgb* bits_;
    long stride_;
    long width_;
    long height_;
    QRgb colour_;
};

// Qt draws lines from coordinates in 64ths of a pixel: a point a hair left of a pixel's edge
// falls on that pixel, as in Qt's own lines.
QPointF OnQtsGrid(QPointF point) {
    return {std::round(point.x() * 64) / 64, std::round(point.y() * 64) / 64};
}

}  // namespace

void PixelLineGraph::draw(QCPPainter* painter) {
    if (ByColumns(*painter)) {
        DrawByColumns(painter);
    } else {
        QCPGraph::draw(painter);
    }
}

bool PixelLineGraph::ByColumns(const QCPPainter& painter) const {
    // An export scaled up or to vectors draws its lines as Qt does: wider with the scale.
    if (drawing_ == Drawing::ByQt || painter.modes().testFlag(QCPPainter::pmVectorized) ||
        painter.modes().testFlag(QCPPainter::pmNonCosmetic) || keyAxis() == nullptr) {
        return false;
    }
    if (drawing_ == Drawing::ByColumns) return true;
    const QCPRange shown = keyAxis()->range();
    const auto readings =
        mDataContainer->findEnd(shown.upper) - mDataContainer->findBegin(shown.lower);
    return readings > 2 * keyAxis()->axisRect()->width();
}

void PixelLineGraph::DrawByColumns(QCPPainter* painter) {
    QCPAxis* key = keyAxis();
    QCPAxis* value = valueAxis();
    if (key == nullptr || value == nullptr) return;
    // Device pixels, a cosmetic pen's width: the painter's transform holds the screen's scale.
    const QTransform to_device = painter->combinedTransform();
    // The readings in view, and one either side for the lines to the edges.
    const auto begin = mDataContainer->findBegin(key->range().lower);
    const auto end = mDataContainer->findEnd(key->range().upper);
    std::vector<QPointF> points;
    points.reserve(static_cast<std::size_t>(end - begin));
    QRectF reached;
    for (auto point = begin; point != end; ++point) {
        const QPointF here = OnQtsGrid(to_device.map(
            QPointF(key->coordToPixel(point->key), value->coordToPixel(point->value))));
        points.push_back(here);
        if (!std::isnan(point->value)) reached |= QRectF(here, QSizeF(1, 1));
    }
    // An image over no more than the line reaches of the axis rectangle: a quiet line's is a
    // narrow band.
    const QRect area =
        (to_device.mapRect(QRectF(clipRect())) & reached.adjusted(-1, -1, 1, 1)).toAlignedRect();
    if (area.isEmpty()) return;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ColumnCanvas canvas(image, mPen.color().rgba());
    const QPointF origin = area.topLeft();
    for (std::size_t index = 1; index < points.size(); ++index) {
        if (std::isnan(points[index - 1].y()) || std::isnan(points[index].y())) continue;
        canvas.Line(points[index - 1] - origin, points[index] - origin);
    }
    // Without a transform the painter still scales for the screen.
    const double ratio = painter->device()->devicePixelRatioF();
    painter->save();
    painter->resetTransform();
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QPointF(area.topLeft()) / ratio, image);
    painter->restore();
}

}  // namespace kelvo
