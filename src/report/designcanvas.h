// The designer's page canvas: draws the bands and items of the template being edited and
// moves / resizes them with the mouse; every change goes through the designer as an undo step.
#pragma once
#include "report/reportmodel.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

class TReportDesigner;

// The page canvas: bands stacked from top to bottom, each with its caption strip.
class TDesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TDesignCanvas(TReportDesigner *designer);
    double scale() const { return m_scale; } // px per mm
    void setScale(double s);
    QSize sizeHint() const override;
    // Canvas geometry of a band's area (below its caption) and of an item.
    QRectF bandArea(int band) const;
    QRectF itemRect(int band, int item) const;
    static constexpr int kCaption = 16;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    enum Drag { None, MoveItem, SizeItem, SizeBand };
    TReportDesigner *m_d;
    double m_scale = 3.2;
    Drag m_drag = None;
    QPointF m_start;
    rpt::Template m_before;
};
