// 编辑客户供应商 (edit customer or supplier): the supplier dialog.
#include "xzkhgys.h"

#include "suppliers.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzkhgys::TFormxzkhgys(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzkhgys"));
    setWindowTitle(QStringLiteral("编辑客户供应商"));
    // Each edit and both buttons are built first, because the form layout and EnterChain below
    // take these pointers.
    Edit1 = MakeEdit(this, "Edit1", 260);
    Edit2 = MakeEdit(this, "Edit2", 260);
    Edit3 = MakeEdit(this, "Edit3", 260);
    Edit4 = MakeEdit(this, "Edit4", 260);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("名称"), Edit1);
    form->addRow(QStringLiteral("联系电话"), Edit2);
    form->addRow(QStringLiteral("地址"), Edit3);
    form->addRow(QStringLiteral("联系人"), Edit4);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    // Width is at least 380; the height comes from the layout's size hint, and the size is then
    // fixed.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    EnterChain({Edit1, Edit2, Edit3, Edit4}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzkhgys::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

void TFormxzkhgys::fill(const SupplierRecord &s)
{
    Edit1->setText(s.khmc);
    Edit2->setText(s.lxdh);
    Edit3->setText(s.khdz);
    Edit4->setText(s.lxr);
}

SupplierRecord TFormxzkhgys::record() const
{
    // Braced values go by member order, not by name: the contact box Edit4 comes before the
    // address box Edit3 here, so reordering either the boxes or SupplierRecord's members would
    // swap the two.
    return {Edit1->text(), Edit2->text(), Edit4->text(), Edit3->text()};
}

// An empty name stops here. guarded returns false when the save fails, and the dialog then stays
// as it was. suppliers::save reports whether an existing record was replaced: a replacement closes
// the dialog with accept, while a new supplier empties the four boxes for the next entry. In both
// cases afterSave runs first, so the list requeries.
void TFormxzkhgys::BitBtn1Click()
{
    if (Edit1->text().isEmpty()) {
        prompts().message(QStringLiteral("名称不能为空！"));
        return;
    }
    bool replaced = false;
    if (!guarded([&] {
        replaced = suppliers::save(dbhouse, record());
    }))
        return;
    if (afterSave)
        afterSave();
    if (replaced) {
        prompts().message(QStringLiteral("修改成功！"));
        accept();
        return;
    }
    prompts().message(QStringLiteral("新增成功！"));
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setFocus();
}
