// The designer's page canvas: draws the bands and items of the template being edited and
// moves / resizes them with the mouse; every change goes through the editor it is given (the
// designer) as one undo step. The canvas knows the editor only through TemplateEditing, so the
// designer's window and the canvas do not include each other.
#pragma once
#include "report/reportmodel.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <cmath>

class QWidget;

// What the canvas needs of the window that owns the template: the template, the selection, and
// the two ways to change it (without and with an undo step).
class TemplateEditing {
public:
    virtual ~TemplateEditing() = default;
    virtual const rpt::Template &templ() const = 0;
    virtual int selectedBand() const = 0;
    virtual int selectedItem() const = 0;
    virtual void select(int band, int item = -1) = 0;
    // Sets the template without an undo step (the canvas while dragging).
    virtual void setTemplate(const rpt::Template &t) = 0;
    // One undo step from the current template to t.
    virtual void change(const rpt::Template &t, const QString &what) = 0;
    // Positions and sizes are kept on a 0.5 mm grid.
    static double snap(double mm) { return std::round(mm * 2) / 2; }
};

// The page canvas: bands stacked from top to bottom, each with its caption strip.
class TDesignCanvas : public QWidget {
    Q_OBJECT
public:
    TDesignCanvas(TemplateEditing *editor, QWidget *parent);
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
    TemplateEditing *m_d;
    double m_scale = 3.2;
    Drag m_drag = None;
    QPointF m_start;
    rpt::Template m_before;
};
