// 数据迁移到服务器 (moving the data to the server): the database file (the program's own by
// default) is copied into the server database the settings name, which must be empty; the
// copy is kept only when every table's rows and money sums agree.
#include "sjqy.h"

#include "adminops.h"

#include "shell/listgrid.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "shell/tglobal.h"
#include "shell/dbware.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFormsjqy::TFormsjqy(QWidget *parent) : QWidget(parent)
{
    // The window is deleted when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formsjqy"));
    setWindowTitle(QStringLiteral("数据迁移到服务器"));

    auto *intro = new QLabel(QStringLiteral("把本程序的数据库文件复制到设置文件所指的 PostgreSQL 数据库（必须是空数据库）。"
                                            "复制在一个事务中完成，然后逐表核对行数和每个金额列的合计；"
                                            "有任何不一致，复制全部撤销，服务器上的数据库保持原样。"),
                             this);
    intro->setObjectName(QStringLiteral("Label1"));
    intro->setWordWrap(true);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Empty when there are no global settings; BitBtn1Click then does nothing either.
    Label2->setText(global ? migration::targetName(*global) : QString());
    // The file the session is on, or the program's own file when the session is on a server.
    const QString file = dbhouse && !dbhouse->databaseFile().isEmpty() ? dbhouse->databaseFile()
                                                                       : TFormmain::programDir() + Tdbhouse::databaseRelativePath();
    Edit1 = new QLineEdit(QDir::toNativeSeparators(file), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SpeedButton1 = MakeButton(this, "SpeedButton1", QStringLiteral("选择..."), 0);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("开始迁移"), 0);
    BitBtn1->setMinimumSize(110, 34);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);
    BitBtn2->setMinimumSize(110, 34);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Range 0..1 at value 0 shows an empty bar until the first progress callback sets the real
    // range.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("数据库文件："), this), 0, 0);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(SpeedButton1, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("目标数据库："), this), 1, 0);
    form->addWidget(Label2, 1, 1, 1, 2);
    form->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(24);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QPushButton::clicked, this, &TFormsjqy::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormsjqy::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

void TFormsjqy::SpeedButton1Click()
{
    // The chooser starts in the folder of the path in Edit1; a cancelled chooser returns an empty
    // string and leaves the text alone.
    const QString file = prompts().openFile(QStringLiteral("选择要迁移的数据库文件"), QStringLiteral("数据库文件 (*.mdb);;所有文件 (*)"),
                                            QFileInfo(Edit1->text()).absolutePath());
    if (!file.isEmpty())
        Edit1->setText(QDir::toNativeSeparators(file));
}

void TFormsjqy::BitBtn1Click()
{
    if (!global)
        return;
    // Converts the displayed native separators back to the forward slashes Qt paths use.
    const QString file = QDir::fromNativeSeparators(Edit1->text().trimmed());
    if (file.isEmpty()) {
        prompts().message(QStringLiteral("请先选择要迁移的数据库文件！"));
        return;
    }
    if (!prompts().question(QStringLiteral("确定要把 %1 复制到数据库 %2 吗？").arg(QDir::toNativeSeparators(file), migration::targetName(*global))))
        return;
    Memo1->clear();
    // Both buttons stay off while the copy runs. processEvents below leaves out user input, so the
    // window can be neither closed nor started again mid-copy.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    // Called with done rows or tables out of total. For example, 3 of 20 fills the bar to 15
    // percent. An empty table name keeps the last "copying" line.
    const migrate::Result r = migration::toServer(file, *global, [this](int done, int total, const QString &table) {
        ProgressBar1->setRange(0, total);
        ProgressBar1->setValue(done);
        if (!table.isEmpty())
            Memo1->setPlainText(QStringLiteral("正在复制 %1 ……").arg(table));
        // Repaints while the copy runs; the buttons wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    // The per-table comparison lines come first, and one verdict line is appended after them.
    QStringList lines = r.report();
    // copied is true only when the copy was kept; r.rows is the total that was copied and checked.
    if (r.copied) {
        lines << QStringLiteral("迁移完成：%1 行已复制并核对一致。").arg(r.rows);
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        prompts().information(QStringLiteral("迁移完成，数据已核对一致。\n把设置文件中的 db_engine 改为 postgresql，本程序就使用服务器上的数据库。"));
    } else {
        lines << QStringLiteral("迁移失败：") + r.error;
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        prompts().error(QStringLiteral("迁移失败：") + r.error);
    }
}
