#pragma once

#include "qcustomplot.h"

namespace kelvo {

// A graph whose line may be drawn on screen one device pixel wide and without smoothing by the
// graph itself, straight into an image of its own, a pixel column at a time. A whole recording's
// line climbs a column's height in every column; Qt draws such a line a pixel at a time through its
// general line drawing, several times slower than filling the columns' spans. A value that is
// not a number breaks the line. Only the line: such a graph has no scatter points or fill.
class PixelLineGraph : public QCPGraph {
  public:
    using QCPGraph::QCPGraph;

    void SetDrawnByColumns(bool by_columns) { by_columns_ = by_columns; }
    bool DrawnByColumns() const { return by_columns_; }

  protected:
    void draw(QCPPainter* painter) override;

  private:
    bool by_columns_ = false;
};

}  // namespace kelvo
