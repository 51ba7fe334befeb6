// 导入供货商 (import suppliers): supplier import from a spreadsheet and deletion of all.
#include "drgys.h"

#include "suppliers.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/main.h"
#include "shell/paths.h"
#include "shell/prompts.h"
#include "shell/sheetread.h"
#include "shell/xls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The progress bar runs from 0 to 100 until an import sets its range. The cancel button starts
// hidden and is handed to ReadSheetInWindow while a file is read.
TFormdrgys::TFormdrgys(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formdrgys"));
    setWindowTitle(QStringLiteral("导入供货商"));
    // Only the click matters: linkActivated opens the import template folder whatever the href
    // holds.
    Label1 = new QLabel(QStringLiteral("<a href=\"#\">供货商资料导入格式</a>"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::RichText);
    Label1->setCursor(Qt::PointingHandCursor);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("导入供货商资料"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("删除所有供货商"), 0);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    m_cancelRead = MakeButton(this, "btnCancelRead", QStringLiteral("取消读取"), 0);
    m_cancelRead->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addLayout(buttons);
    auto *progress = new QHBoxLayout;
    progress->addWidget(ProgressBar1, 1);
    progress->addWidget(m_cancelRead);
    lay->addLayout(progress);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    connect(Label1, &QLabel::linkActivated, this, &TFormdrgys::Label1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormdrgys::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormdrgys::BitBtn2Click);
}

void TFormdrgys::Label1Click()
{
    // Opens the import template folder under the share directory.
    openOrShowPath(paths::shareDir() + QStringLiteral("导入模板"));
}

void TFormdrgys::BitBtn1Click()
{
    // Cancelling the file dialog gives an empty path and does nothing.
    const QString path = prompts().openFile(QStringLiteral("打开"), kSheetFileFilter, paths::startFolder());
    if (path.isEmpty())
        return;
    XlsSheet sheet;
    QString error;
    if (!ReadSheetInWindow(this, ProgressBar1, m_cancelRead, path, &sheet, &error)) {
        if (!error.isEmpty()) // empty: the operator cancelled
            prompts().error(error);
        return;
    }
    // One step per data row: the header row is never imported.
    ProgressBar1->setRange(0, std::max(1, sheet.rowCount() - 1));
    ProgressBar1->setValue(0);
    // Each imported row advances the bar by one. If the import fails, the bar goes back to 0 and
    // the dialog stays open.
    if (!guarded([&] { suppliers::importSheet(dbhouse, sheet, [this] { ProgressBar1->setValue(ProgressBar1->value() + 1); }); })) {
        ProgressBar1->setValue(0);
        return;
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    // false marks an import; the delete-all path passes true.
    if (afterChange)
        afterChange(false);
    prompts().message(QStringLiteral("导入成功"));
    ProgressBar1->setValue(0);
    // The dialog closes only after the operator has dismissed the success message.
    accept();
}

void TFormdrgys::BitBtn2Click()
{
    if (!prompts().question(QStringLiteral("您确定要删除所有供货商记录吗？")))
        return;
    // Runs only after confirmation. If the delete fails, afterChange is not called and the dialog
    // stays open.
    if (!guarded([&] { suppliers::removeAll(dbhouse); }))
        return;
    if (afterChange)
        afterChange(true);
    prompts().message(QStringLiteral("删除成功！"));
    accept();
}
