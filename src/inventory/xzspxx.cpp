// 新增配件/维修项目 (add part or repair item): the catalogue add dialog.
#include "xzspxx.h"

#include "catalogue.h"
#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tformxzspxx::Tformxzspxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formxzspxx"));
    setWindowTitle(QStringLiteral("新增配件/维修项目"));
    Edit1 = MakeEdit(this, "Edit1", 220);
    Edit2 = MakeEdit(this, "Edit2", 220);
    Edit3 = MakeEdit(this, "Edit3", 220);
    Edit4 = MakeEdit(this, "Edit4", 220);
    Edit5 = MakeEdit(this, "Edit5", 220);
    Edit6 = MakeEdit(this, "Edit6", 220);
    // Both price boxes take only the keys that SignedNumberKeyFilter lets through; parsePrice
    // still checks the whole text on save.
    SignedNumberKeyFilter::install(Edit4);
    SignedNumberKeyFilter::install(Edit5);
    cblb = new QComboBox(this);
    cblb->setObjectName(QStringLiteral("cblb"));
    // Only two categories are offered. The red note below says that the service category stays out
    // of stock management.
    cblb->addItems({stock::kProduct, stock::kService});
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("重填"), 0);
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("返回"), 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), Edit1);
    form->addRow(QStringLiteral("名称"), Edit2);
    form->addRow(QStringLiteral("规格型号"), Edit6);
    form->addRow(QStringLiteral("单位"), Edit3);
    auto *cost = new QHBoxLayout;
    cost->addWidget(Edit4);
    auto *costNote = new QLabel(QStringLiteral("(类别为服务类的进货价填0)"), this);
    costNote->setObjectName(QStringLiteral("Label8"));
    cost->addWidget(costNote);
    form->addRow(QStringLiteral("进货价"), cost);
    form->addRow(QStringLiteral("销售价"), Edit5);
    form->addRow(QStringLiteral("类别"), cblb);
    auto *note = new QLabel(QStringLiteral("提示：类别为服务类则不参与库存管理！"), this);
    note->setObjectName(QStringLiteral("Label9"));
    note->setStyleSheet(QStringLiteral("color: #b03020;"));
    auto *buttons = ButtonRow({BitBtn1, BitBtn2, BitBtn3});
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(note);
    lay->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));

    // The category drop-down is the last stop before 保存, so a category can be picked by keyboard
    // before the save.
    EnterChain({Edit1, Edit2, Edit6, Edit3, Edit4, Edit5, cblb}, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &Tformxzspxx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tformxzspxx::clearFields);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // Clearing here leaves no category selected when the dialog opens, so the operator must choose
    // one.
    clearFields();
}

void Tformxzspxx::clearFields()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
    // Index -1 shows a blank drop-down; BitBtn1Click refuses to save while currentIndex is still
    // below zero.
    cblb->setCurrentIndex(-1);
    Edit1->setFocus();
}

// Checks run in this order: name, category, cost price, sale price. The || stops at the first bad
// price, so the message names only that field, for example the cost price when both are bad.
void Tformxzspxx::BitBtn1Click()
{
    if (Edit2->text().isEmpty()) {
        prompts().message(QStringLiteral("商品名称不能为空！"));
        return;
    }
    if (cblb->currentIndex() < 0) {
        prompts().message(QStringLiteral("类别不能为空！"));
        return;
    }
    CatalogueItem item;
    item.key = {Edit1->text(), Edit2->text(), Edit6->text()};
    item.dw = Edit3->text();
    item.lb = cblb->currentText();
    QString error;
    if (!catalogue::parsePrice(Edit4->text(), true, &item.jhdj, &error, QStringLiteral("进货价"))
        || !catalogue::parsePrice(Edit5->text(), true, &item.dj, &error, QStringLiteral("销售价"))) {
        prompts().message(error);
        return;
    }
    CatalogueAddResult added = CatalogueAddResult::Added;
    // A failed add leaves the fields as typed so they can be corrected; guarded returns false and
    // nothing else runs.
    if (!guarded([&] { added = catalogue::add(dbhouse, item); }))
        return;
    // A duplicate empties the form without running afterSave, so the list is not requeried and the
    // typed values are lost.
    if (added == CatalogueAddResult::Duplicate) {
        prompts().message(QStringLiteral("存在相同记录！"));
        clearFields();
        return;
    }
    if (afterSave)
        afterSave();
    prompts().message(QStringLiteral("数据保存成功！"));
    // After a successful save the form is emptied for the next item, and the dialog stays open.
    clearFields();
}
