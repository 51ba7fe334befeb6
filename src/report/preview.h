// 打印预览: the preview window of a prepared report — zoom, fit, page navigation, print, page
// setup, export to PDF and PNG, close.
#pragma once
#include "report/reportprepare.h"

#include <QDialog>
#include <functional>

class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QAction;

class TReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreview(const rpt::Prepared &prep, QWidget *parent = nullptr);

    // Called after page setup with the new page; returns the pages laid out again.
    void setRepaginate(std::function<rpt::Prepared(const rpt::PageSpec &)> f) { m_repaginate = std::move(f); }

    int currentPage() const { return m_page; } // 1-based
    int pageCount() const { return int(m_prep.pages.size()); }
    double zoom() const { return m_zoom; }
    const rpt::Prepared &prepared() const { return m_prep; }

public slots:
    void goToPage(int page);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void printReport();
    void pageSetup();
    void exportPdf();
    void exportPng();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void render();
    rpt::Prepared m_prep;
    std::function<rpt::Prepared(const rpt::PageSpec &)> m_repaginate;
    int m_page = 1;
    double m_zoom = 1.0; // 1.0 = 96 dpi
    bool m_fitWidth = true;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_canvas = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pagesLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
};
