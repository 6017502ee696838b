#pragma once

#include "qcustomplot.h"

namespace kelvo {

// A graph whose line may be drawn on screen by the graph itself, one device pixel wide and
// without smoothing, straight into an image of its own a pixel column at a time. A line of many
// readings a column climbs most of the height in every column; Qt draws such a line a pixel at a
// time through its general line drawing, several times slower than filling the columns' spans,
// and an antialiased wide pen over it costs seconds. A value that is not a number breaks the
// line. Only the line: drawn by columns, the graph has no scatter points or fill.
class PixelLineGraph : public QCPGraph {
  public:
    enum class Drawing {
        ByQt,              // with the graph's pen
        ByColumns,         // always by columns
        ByColumnsIfDense,  // by columns when the readings in view outnumber its columns twice
    };

    using QCPGraph::QCPGraph;

    void SetDrawing(Drawing drawing) { drawing_ = drawing; }

  protected:
    void draw(QCPPainter* painter) override;

  private:
    bool ByColumns(const QCPPainter& painter) const;
    void DrawByColumns(QCPPainter* painter);

    Drawing drawing_ = Drawing::ByQt;
};

}  // namespace kelvo
