// 修改姓名 (change name) — shows an operator's code and takes a new name.
#include "xgxm.h"
#include "shell/listgrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgxm::TFormxgxm(const QString &dm, const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgxm"));
    setWindowTitle(QStringLiteral("修改姓名"));
    Edit1 = new QLineEdit(dm, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The code is shown for reference only; the name is the only field that can be edited.
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(name, this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("确定"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("取消"), 0);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户代号"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户姓名"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(300);
    // Accept does no checking, so an empty name can come back from an accepted dialog.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Unlike TFormxggsje::name(), the text is not trimmed, so surrounding spaces reach the caller.
QString TFormxgxm::name() const
{
    return Edit2->text();
}
