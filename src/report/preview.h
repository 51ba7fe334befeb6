// 打印预览: the preview window of a prepared report — zoom, fit, page navigation, find, print,
// page setup, export to PDF and PNG, close.
#pragma once
#include "report/reportprepare.h"

#include <QDialog>
#include <QPageLayout>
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

    // Takes paper size, orientation and margins (mm) from layout and lays the pages out again.
    void applyPageLayout(const QPageLayout &layout);
    // Looks for text (case-insensitive) in the text boxes after the last one found, from the
    // current page on; found: goes to its page and marks it. Not found: message, false.
    bool findText(const QString &text);
    // The text box marked by the last find: page (1-based) and index among the page's
    // primitives; page 0 when nothing is marked.
    int foundPage() const { return m_foundPage; }
    int foundPrim() const { return m_foundPrim; }

public slots:
    void goToPage(int page);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    void printReport();
    void pageSetup();
    void find();     // asks for the text
    void findNext(); // the same text again, further on
    void exportPdf();
    void exportPng();

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void render();
    rpt::Prepared m_prep;
    std::function<rpt::Prepared(const rpt::PageSpec &)> m_repaginate;
    int m_page = 1;
    QString m_findText;
    int m_foundPage = 0, m_foundPrim = -1;
    double m_zoom = 1.0; // 1.0 = 96 dpi
    bool m_fitWidth = true;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_canvas = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pagesLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
};

// Prints prepared pages after the print dialog (page size, orientation and margins set from the
// template). False when the dialog is cancelled.
bool printPreparedWithDialog(const rpt::Prepared &prep, QWidget *parent);
