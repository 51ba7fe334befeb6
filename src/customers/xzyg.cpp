// 编辑员工 (edit employee): the employee dialog.
#include "xzyg.h"
#include "shell/guard.h"

#include "employees.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"
#include "shell/utils.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the form: four edits above the save and return buttons. The dialog's height comes from
// its size hint and its width is at least 380, and it cannot be resized.
TFormxzyg::TFormxzyg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzyg"));
    setWindowTitle(QStringLiteral("编辑员工"));
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), 240);
    Edit2 = MakeEdit(this, QStringLiteral("Edit2"), 240);
    Edit3 = MakeEdit(this, QStringLiteral("Edit3"), 240);
    Edit4 = MakeEdit(this, QStringLiteral("Edit4"), 240);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("员工姓名"), Edit1);
    form->addRow(QStringLiteral("拼音助记符"), Edit2);
    form->addRow(QStringLiteral("联系方式"), Edit3);
    form->addRow(QStringLiteral("备注说明"), Edit4);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    EnterChain({Edit1, Edit2, Edit3, Edit4}, BitBtn1);
    // Each change of the name rewrites the mnemonic from its pinyin initials, so a mnemonic typed
    // by hand is lost if the name is edited afterwards. An empty name gives an empty mnemonic.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &name) {
        Edit2->setText(name.isEmpty() ? QString() : PinyinInitials(name));
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzyg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

// Saves the four fields as one employee, then clears the form for the next entry.
void TFormxzyg::BitBtn1Click()
{
    // Only the name is required. A name of spaces counts as empty, though the text saved is
    // untrimmed.
    if (Edit1->text().trimmed().isEmpty()) {
        prompts().message(QStringLiteral("员工姓名不能为空！"));
        return;
    }
    // When guarded reports a failure, the fields stay filled so the operator can correct them and
    // retry. afterSave and the success message follow only a completed save.
    if (!guarded([&] {
        customers::saveEmployee(dbhouse, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
    }))
        return;
    // afterSave runs before the message box, so the list behind it is already updated when the
    // operator sees the message.
    if (afterSave)
        afterSave();
    prompts().message(QStringLiteral("保存成功！"));
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
        e->clear();
    Edit1->setFocus();
}
