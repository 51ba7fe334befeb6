// 打印预览: preview of a prepared report with printing and export.
#include "report/preview.h"

#include "report/reportpainter.h"
#include "report/toolaction.h"
#include "shell/prompts.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

// Copies the prepared report, then builds the toolbar, the page-number box and a scroll area
// around a label that shows one rendered page. It starts in fit-width mode, and the closing
// fitWidth call renders the first page.
TReportPreview::TReportPreview(const rpt::Prepared &prep, QWidget *parent) : QDialog(parent), m_prep(prep)
{
    setObjectName(QStringLiteral("TReportPreview"));
    // An empty report title gives the bare window caption; otherwise the title follows it after "
    // - ".
    setWindowTitle(prep.title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - ") + prep.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Opens maximised at page width; without a window manager maximising does nothing, so the
    // window takes the screen's size itself.
    if (const QScreen *s = screen())
        resize(s->availableGeometry().size());
    else
        resize(1000, 720);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The key parameter defaults to an empty sequence. Because slot is auto, both member-function
    // pointers and lambdas can be passed through to AddToolAction.
    auto act = [&](const char *name, const QString &text, auto slot, const QKeySequence &key = {}) {
        return AddToolAction(bar, this, name, text, slot, key);
    };
    act("acZoomIn", QStringLiteral("放大"), &TReportPreview::zoomIn, QKeySequence::ZoomIn);
    act("acZoomOut", QStringLiteral("缩小"), &TReportPreview::zoomOut, QKeySequence::ZoomOut);
    act("acFitWidth", QStringLiteral("页宽"), &TReportPreview::fitWidth);
    act("acFitPage", QStringLiteral("整页"), &TReportPreview::fitPage);
    m_zoomLabel = new QLabel(bar);
    m_zoomLabel->setMinimumWidth(50);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoomLabel);
    bar->addSeparator();
    act("acFirst", QStringLiteral("首页"), [this] { goToPage(1); }, QKeySequence(Qt::Key_Home));
    // Stepping below page 1 or past the last page is harmless because goToPage clamps the page.
    act("acPrior", QStringLiteral("上页"), [this] { goToPage(m_page - 1); }, QKeySequence(Qt::Key_PageUp));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("sbPage"));
    // The range is at least 1..1, so an empty report still gets a valid box; render resets the
    // range on every draw.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    bar->addWidget(m_pageBox);
    m_pagesLabel = new QLabel(bar);
    bar->addWidget(m_pagesLabel);
    // Typing a page number navigates. render blocks this box's signals while it sets the value, so
    // it does not re-enter here.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) { goToPage(v); });
    act("acNext", QStringLiteral("下页"), [this] { goToPage(m_page + 1); }, QKeySequence(Qt::Key_PageDown));
    act("acLast", QStringLiteral("末页"), [this] { goToPage(pageCount()); }, QKeySequence(Qt::Key_End));
    bar->addSeparator();
    act("acFind", QStringLiteral("查找"), &TReportPreview::find, QKeySequence::Find);
    act("acFindNext", QStringLiteral("查找下一个"), &TReportPreview::findNext, QKeySequence::FindNext);
    bar->addSeparator();
    act("acPrint", QStringLiteral("打印"), &TReportPreview::printReport, QKeySequence::Print);
    act("acPageSetup", QStringLiteral("页面设置"), &TReportPreview::pageSetup);
    act("acPdf", QStringLiteral("导出PDF"), &TReportPreview::exportPdf);
    act("acPng", QStringLiteral("导出图片"), &TReportPreview::exportPng);
    bar->addSeparator();
    act("acClose", QStringLiteral("关闭"), &QDialog::reject);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("saPage"));
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The page is shown as a pixmap on a plain label, and render sizes the label to the pixmap.
    m_canvas = new QLabel;
    m_canvas->setObjectName(QStringLiteral("lbPage"));
    m_scroll->setWidget(m_canvas);
    // Page width follows the visible area itself, which is laid out after the dialog resizes.
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // no flip-flop at the width


    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(bar);
    lay->addWidget(m_scroll, 1);
    // At this point the viewport may not be laid out yet, so the 200 px floor in fitWidth applies.
    // The viewport's resize later refits it through eventFilter.
    fitWidth();
}

void TReportPreview::goToPage(int page)
{
    // Clamps to the report. With 5 pages, 7 becomes 5 and 0 becomes 1. An empty report stays on
    // page 1.
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // The null-pixmap test forces the very first render even when the page and the box already
    // agree.
    if (page == m_page && m_pageBox->value() == page && !m_canvas->pixmap().isNull())
        return;
    m_page = page;
    render();
}

void TReportPreview::zoomIn()
{
    m_fitWidth = false;
    // Manual zoom leaves fit-width mode, so later resizes keep this zoom. Each step multiplies by
    // 1.25, up to 4.0: for example 1.0, then 1.25, then 1.5625.
    m_zoom = std::min(4.0, m_zoom * 1.25);
    render();
}

void TReportPreview::zoomOut()
{
    m_fitWidth = false;
    // Each step divides by 1.25, down to 0.25.
    m_zoom = std::max(0.25, m_zoom / 1.25);
    render();
}

void TReportPreview::fitWidth()
{
    m_fitWidth = true;
    // The width to fill is the viewport width less 24 px, but never under 200 px. The page width
    // is converted from mm to inches and then to pixels at 96 dpi. Example: 210 mm gives about
    // 793.7 px; a 1000 px viewport leaves 976 px, so the zoom is about 1.23.
    const double avail = std::max(200, m_scroll->viewport()->width() - 24);
    m_zoom = avail / (m_prep.page.size().width() / 25.4 * 96.0);
    render();
}

void TReportPreview::fitPage()
{
    m_fitWidth = false;
    const QSizeF s = m_prep.page.size();
    const double zw = std::max(200, m_scroll->viewport()->width() - 24) / (s.width() / 25.4 * 96.0);
    const double zh = std::max(150, m_scroll->viewport()->height() - 24) / (s.height() / 25.4 * 96.0);
    // Taking the smaller of the width-fit and height-fit zooms makes the whole page visible. The
    // height has its own 150 px floor.
    m_zoom = std::min(zw, zh);
    render();
}

void TReportPreview::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // m_canvas stays null until the constructor has built the scroll area, so a resize that
    // arrives before then does not refit.
    if (m_fitWidth && m_canvas)
        fitWidth();
}

bool TReportPreview::eventFilter(QObject *watched, QEvent *e)
{
    // Refits only for resizes of the scroll area's own viewport and only in fit-width mode. The
    // event is still passed on to the base class.
    if (e->type() == QEvent::Resize && m_scroll && watched == m_scroll->viewport() && m_fitWidth && m_canvas) {
        fitWidth();
    }
    return QDialog::eventFilter(watched, e);
}

void TReportPreview::render()
{
    // Blocking signals keeps setValue from triggering goToPage and, through it, another render.
    m_pageBox->blockSignals(true);
    m_pageBox->setRange(1, std::max(1, pageCount()));
    m_pageBox->setValue(m_page);
    m_pageBox->blockSignals(false);
    m_pagesLabel->setText(QStringLiteral(" / 共 %1 页 ").arg(pageCount()));
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    // With no pages, the labels still update, the canvas is emptied and nothing is drawn.
    if (m_prep.pages.isEmpty()) {
        m_canvas->clear();
        return;
    }
    // The page is rendered at 96 × zoom × the screen's pixel ratio, so it stays sharp on
    // high-density screens. setDevicePixelRatio then keeps the label's size in logical pixels.
    const double ratio = devicePixelRatioF();
    QImage img = rpt::renderPage(m_prep.pages.at(m_page - 1), 96.0 * m_zoom * ratio);
    // The found-text mark is drawn only when it belongs to the shown page and its index is still
    // within that page's primitives.
    if (m_foundPage == m_page && m_foundPrim >= 0 && m_foundPrim < m_prep.pages.at(m_page - 1).prims.size()) {
        // mark the found text box: translucent yellow with an orange outline
        const QRectF mm = m_prep.pages.at(m_page - 1).prims.at(m_foundPrim).rect;
        // Pixels per mm; at zoom 1 and pixel ratio 1 this is about 3.78.
        const double px = 96.0 * m_zoom * ratio / 25.4;
        const QRectF r(mm.x() * px, mm.y() * px, mm.width() * px, mm.height() * px);
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(r, QColor(255, 230, 0, 90));
        painter.setPen(QPen(QColor(255, 140, 0), 2 * ratio));
        painter.drawRect(r);
    }
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(ratio);
    m_canvas->setPixmap(pm);
    // The label takes the pixmap's logical size, so the scroll area can scroll over the whole
    // page.
    m_canvas->resize(pm.deviceIndependentSize().toSize());
}

void TReportPreview::printReport()
{
    printPreparedWithDialog(m_prep, this);
}

void TReportPreview::pageSetup()
{
    // The printer is set to the report's page and its minimum margins are cleared, so the dialog
    // can show the template's margins unchanged.
    QPrinter printer(QPrinter::HighResolution);
    rpt::setupDevice(&printer, m_prep.page);
    // the dialog shows the template's margins; the printer keeps none of its own
    QPageLayout shown = printer.pageLayout();
    shown.setMinimumMargins(QMarginsF());
    shown.setMargins(QMarginsF(m_prep.page.left, m_prep.page.top, m_prep.page.right, m_prep.page.bottom));
    printer.setPageLayout(shown);
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    // Cancelling leaves the report and the view as they were.
    if (prompts().runModal(&dialog) != QDialog::Accepted)
        return;
    applyPageLayout(printer.pageLayout());
}

void TReportPreview::applyPageLayout(const QPageLayout &layout)
{
    rpt::PageSpec spec = m_prep.page;
    // Rounds to 0.1 mm; for example 209.99 becomes 210.0.
    auto tenth = [](double mm) { return qRound(mm * 10) / 10.0; };
    // the paper as the page size names it; the orientation turns it
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    spec.width = tenth(size.width());
    spec.height = tenth(size.height());
    // Orientation is kept as a separate flag next to the paper's named width and height.
    spec.landscape = layout.orientation() == QPageLayout::Landscape;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    spec.left = tenth(m.left());
    spec.top = tenth(m.top());
    spec.right = tenth(m.right());
    spec.bottom = tenth(m.bottom());
    // With a repaginate callback, the report is laid out again for the new page. Without one, only
    // the page sizes change and every primitive keeps its position.
    if (m_repaginate) {
        m_prep = m_repaginate(spec);
    } else {
        m_prep.page = spec;
        for (rpt::Page &p : m_prep.pages)
            p.size = spec.size();
    }
    // The mark is dropped because the primitive indices may no longer refer to the same boxes.
    m_foundPage = 0;
    m_foundPrim = -1;
    // Stays on the current page if it still exists; otherwise goes to the last page, or to 1 when
    // there are none.
    m_page = std::min(m_page, std::max(1, pageCount()));
    // In fit-width mode fitWidth recomputes the zoom and renders; otherwise the page is rendered
    // at the same zoom.
    m_fitWidth ? fitWidth() : render();
}

void TReportPreview::find()
{
    QString text = m_findText;
    // The prompt is pre-filled with the last search text. Cancelling or entering nothing ends the
    // find.
    if (!prompts().input(QStringLiteral("查找"), QStringLiteral("查找内容："), &text) || text.isEmpty())
        return;
    // New text discards the old mark, so the search starts at the top of the shown page.
    if (text != m_findText) {
        m_findText = text;
        m_foundPage = 0;
        m_foundPrim = -1;
    }
    findText(text);
}

void TReportPreview::findNext()
{
    // Without earlier text, this falls back to asking for some.
    if (m_findText.isEmpty()) {
        find();
        return;
    }
    findText(m_findText);
}

bool TReportPreview::findText(const QString &text)
{
    m_findText = text;
    // go on after the box found last while it is on the page shown; else from the page's top
    int page = m_page, from = 0;
    if (m_foundPage == m_page && m_foundPrim >= 0)
        from = m_foundPrim + 1;
    // Every page after the first is searched from its first box. The search stops after the last
    // page and does not wrap to earlier pages. Example: with box 5 of page 2 marked and page 2
    // shown, the search starts at box 6 of page 2 and then continues through page 3 and beyond.
    for (; page <= pageCount(); ++page, from = 0) {
        const QList<rpt::Prim> &prims = m_prep.pages.at(page - 1).prims;
        for (int i = from; i < prims.size(); ++i) {
            const rpt::Prim &p = prims.at(i);
            // Only text primitives are searched, by case-insensitive substring.
            if (p.kind == rpt::Prim::Text && p.text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundPrim = i;
                m_page = page;
                render();
                // Scrolls the box's centre into view with 50 px of room around it. Logical pixels
                // are used here, without the device ratio, because the scroll area works in
                // logical units.
                m_scroll->ensureVisible(int(p.rect.center().x() * 96.0 * m_zoom / 25.4),
                                        int(p.rect.center().y() * 96.0 * m_zoom / 25.4), 50, 50);
                return true;
            }
        }
    }
    // After a miss the mark is cleared, so the next find starts again from the top of the shown
    // page. The render removes any old highlight.
    m_foundPage = 0;
    m_foundPrim = -1;
    render();
    prompts().message(QStringLiteral("没有找到“%1”").arg(text));
    return false;
}

void TReportPreview::exportPdf()
{
    QString file = prompts().saveFile(QStringLiteral("导出PDF"), QStringLiteral("PDF 文件 (*.pdf)"));
    if (file.isEmpty())
        return;
    // The extension is added only when it is missing; the check ignores case, so a name ending in
    // ".PDF" is kept as it is.
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    QString error;
    // If the export fails, the error text it gives back is shown.
    if (!rpt::exportPdf(m_prep, file, &error))
        prompts().message(error);
}

void TReportPreview::exportPng()
{
    QString file = prompts().saveFile(QStringLiteral("导出图片"), QStringLiteral("PNG 图片 (*.png)"));
    if (file.isEmpty())
        return;
    // Same extension rule as the PDF export, for ".png".
    if (!file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        file += QStringLiteral(".png");
    QString error;
    if (!rpt::exportPng(m_prep, file, 150, &error))
        prompts().message(error);
}

bool printPreparedWithDialog(const rpt::Prepared &prep, QWidget *parent)
{
    // An empty report returns false before any dialog opens.
    if (prep.pages.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    // Full-page mode puts the printer's origin at the paper corner instead of at the printable
    // area.
    printer.setFullPage(true);
    printer.setDocName(prep.title);
    rpt::setupDevice(&printer, prep.page);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    // The page range offered in the dialog is limited to the report's pages.
    dialog.setMinMax(1, int(prep.pages.size()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (prompts().runModal(&dialog) != QDialog::Accepted)
        return false;
    // The dialog may have offered another paper; the document keeps its own.
    rpt::setupDevice(&printer, prep.page);
    // from and to stay 0 unless the user chose a page range in the dialog.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    // When painting fails, a message is shown and the function returns false.
    if (!rpt::paintAll(&printer, prep, from, to)) {
        prompts().message(QStringLiteral("打印机不能打印"));
        return false;
    }
    return true;
}
