// 导入资料信息 (import basic data): customer and goods import from spreadsheets.
#include "dyzl.h"

#include "customerops.h"
#include "inventory/catalogue.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/main.h"
#include "shell/paths.h"
#include "shell/prompts.h"
#include "shell/sheetread.h"
#include "shell/session.h"
#include "shell/xls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormdyzl::TFormdyzl(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formdyzl"));
    setWindowTitle(QStringLiteral("导入资料信息"));
    // Both labels open the same template folder. The "#" href only makes the text clickable, and
    // openSamples takes no link target.
    auto link = [this](const char *name, const QString &text) {
        auto *l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text), this);
        l->setObjectName(QLatin1String(name));
        l->setTextFormat(Qt::RichText);
        l->setCursor(Qt::PointingHandCursor);
        connect(l, &QLabel::linkActivated, this, &TFormdyzl::openSamples);
        return l;
    };
    Label1 = link("Label1", QStringLiteral("导入商品信息格式"));
    Label2 = link("Label2", QStringLiteral("客户信息导入格式"));
    BitBtn1 = new QPushButton(QStringLiteral("导入商品信息"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("导入客户信息"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // With autoDefault off, a focused button does not become the dialog's default, so pressing
    // Enter does not start an import.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        b->setMinimumSize(120, 34);
    }
    auto *hint1 = new QLabel(QStringLiteral("提示：基础资料导入的主要功能是：将事先以Excel编辑好的固定格式导入到软件相应的资料档案中，请严格参照"), this);
    hint1->setObjectName(QStringLiteral("Label3"));
    auto *hint2 = new QLabel(QStringLiteral("上方的样例格式进行编辑后再导入,如格式不同，则会发生数据导入错误！"), this);
    hint2->setObjectName(QStringLiteral("Label4"));
    for (QLabel *h : {hint1, hint2})
        h->setStyleSheet(QStringLiteral("color: #b03020;"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    m_cancelRead = new QPushButton(QStringLiteral("取消读取"), this);
    m_cancelRead->setObjectName(QStringLiteral("btnCancelRead"));
    m_cancelRead->setAutoDefault(false);
    // The cancel button starts hidden. It is handed to ReadSheetInWindow, together with the
    // progress bar, while a file is read.
    m_cancelRead->hide();

    auto *links = new QHBoxLayout;
    links->addStretch();
    links->addWidget(Label1);
    links->addSpacing(40);
    links->addWidget(Label2);
    links->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(links);
    lay->addSpacing(8);
    lay->addLayout(buttons);
    lay->addSpacing(8);
    lay->addWidget(hint1);
    lay->addWidget(hint2);
    auto *progress = new QHBoxLayout;
    progress->addWidget(ProgressBar1, 1);
    progress->addWidget(m_cancelRead);
    lay->addLayout(progress);
    // The dialog is fixed at the size its layout asks for and cannot be resized.
    setFixedSize(sizeHint());

    connect(BitBtn1, &QPushButton::clicked, this, &TFormdyzl::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormdyzl::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormdyzl::openSamples()
{
    openOrShowPath(paths::shareDir() + QStringLiteral("导入模板"));
}

bool TFormdyzl::chooseSheet(const QString &question, XlsSheet *sheet)
{
    // Each step can end the choice: the question declined, no file picked, or a read that fails or
    // is cancelled. Only a successful read returns true.
    if (!prompts().question(question))
        return false;
    const QString path = prompts().openFile(QStringLiteral("打开"), kSheetFileFilter, paths::startFolder());
    if (path.isEmpty())
        return false;
    QString error;
    if (!ReadSheetInWindow(this, ProgressBar1, m_cancelRead, path, sheet, &error)) {
        if (!error.isEmpty()) // empty: the operator cancelled
            prompts().error(error);
        return false;
    }
    // One step per data row: the header row is never imported.
    ProgressBar1->setRange(0, std::max(1, sheet->rowCount() - 1));
    ProgressBar1->setValue(0);
    return true;
}

void TFormdyzl::BitBtn1Click()
{
    runImport(QStringLiteral("您确定要导入产品信息吗"), [](const XlsSheet &sheet, const std::function<void()> &step) {
        // The goods import gets no operator. The customer import gets the session's login user as
        // czy.
        catalogue::importSheet(dbhouse, sheet, step);
    });
}

void TFormdyzl::BitBtn2Click()
{
    runImport(QStringLiteral("您确定要导入客户信息吗"), [](const XlsSheet &sheet, const std::function<void()> &step) {
        customers::importSheet(dbhouse, sheet, session().loginuser, step);
    });
}

void TFormdyzl::runImport(const QString &question, const Importer &import)
{
    XlsSheet sheet;
    if (!chooseSheet(question, &sheet))
        return;
    // The step callback moves the bar one place per imported row. A false result from guarded
    // resets the bar and keeps the dialog open for another try.
    if (!guarded([&] { import(sheet, [this] { ProgressBar1->setValue(ProgressBar1->value() + 1); }); })) {
        ProgressBar1->setValue(0);
        return;
    }
    // Rows without a name take no step; the bar is full all the same when the import is done.
    ProgressBar1->setValue(ProgressBar1->maximum());
    prompts().message(QStringLiteral("导入成功！"));
    ProgressBar1->setValue(0);
    // The dialog closes only after the success message has been shown and the bar reset.
    accept();
}
