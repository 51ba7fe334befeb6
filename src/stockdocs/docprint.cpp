// Printing of goods-in and issue documents through the report engine.
#include "docprint.h"
#include "shell/guard.h"

#include "report/treport.h"
#include "report/reportmodel.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "shell/tglobal.h"
#include "shell/listgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Goods-in gets kGoodsInTemplate and any other kind the issue template, so printing and designing
// always open the same file.
QString templateOf(stockdocs::Doc doc)
{
    return doc == stockdocs::Doc::GoodsIn ? stockdocs::kGoodsInTemplate : stockdocs::kIssueTemplate;
}
} // namespace

bool printStockDocument(QWidget *parent, stockdocs::Doc doc, bool fromScratch, const stockdocs::PrintHeader &h,
                        const QString &pdfFile)
{
    // The print tables are filled before the template loads, so the report reads this document's
    // rows. A refusal or database error stops here, before anything is shown.
    if (!guarded([&] { stockdocs::fillPrintTables(dbhouse, doc, fromScratch, h); }))
        return false;
    TReport report;
    report.setProgramDir(TFormmain::programDir());
    // A template that fails to load ends with false and no preview.
    if (!report.load(templateOf(doc)))
        return false;
    // The shop's title heads the page when the template has the place for it.
    if (global && !global->strjbt.isEmpty() && report.templ().findText(QStringLiteral("memo1")))
        report.setText(QStringLiteral("memo1"), global->strjbt);
    // With a file name, the PDF is written instead of showing the preview, and the export's result
    // is returned.
    if (!pdfFile.isEmpty())
        return report.exportPdf(pdfFile);
    report.showPreview(parent);
    return true;
}

// Opens the designer on the template that printing uses; if the load fails, nothing opens.
void designStockTemplate(QWidget *parent, stockdocs::Doc doc)
{
    TReport report;
    report.setProgramDir(TFormmain::programDir());
    if (report.load(templateOf(doc)))
        report.design(parent);
}

