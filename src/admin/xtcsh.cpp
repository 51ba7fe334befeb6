// 系统初始化 (system initialization) — empties the business tables for a fresh start.
#include "xtcsh.h"

#include "adminops.h"

#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormxtcsh::TFormxtcsh(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formxtcsh"));
    setWindowTitle(QStringLiteral("系统初始化"));

    auto *warning = new QWidget(this);
    auto *wl = new QVBoxLayout(warning);
    // Each warning line is named Label1 to Label3 by its index plus one and drawn bold, dark red
    // and at 1.6 times its current size, so a 9-point font becomes 14.4 points.
    const QStringList lines = {QStringLiteral("注意："), QStringLiteral("系统如果被初始化，则原有的"),
                               QStringLiteral("数据将被清空，且不可恢复！")};
    for (int i = 0; i < lines.size(); ++i) {
        auto *l = new QLabel(lines.at(i), warning);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #c00000;"));
        wl->addWidget(l);
    }
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("初始化"), 0);
    BitBtn1->setMinimumSize(110, 34);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);
    BitBtn2->setMinimumSize(110, 34);

    // The stretches on both sides centre the two buttons, with 24 pixels between them.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(24);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    // The stretch of 1 above and 2 below puts the warning and buttons above the vertical centre.
    layout->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(warning);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addSpacing(24);
    layout->addLayout(buttons);
    layout->addStretch(2);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxtcsh::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

// One confirmation leads straight to initialization::run; on failure the error text is shown and
// the window stays open, and on success close() deletes it because of WA_DeleteOnClose.
void TFormxtcsh::BitBtn1Click()
{
    if (!prompts().question(QStringLiteral("您确定要初始化吗？"), QStringLiteral("询问")))
        return;
    QString error;
    if (!initialization::run(dbhouse, &error)) {
        prompts().error(QStringLiteral("数据清除失败：") + error);
        return;
    }
    prompts().message(QStringLiteral("数据清除成功！"));
    close();
}
