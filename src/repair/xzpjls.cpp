// 新增商品配件信息 — quick-add of a product: catalogue row and stock row with the opening
// quantity; the dialog stays open for the next item.
#include "xzpjls.h"

#include "quickadd.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/keyfilter.h"
#include "shell/prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the seven label and edit rows from parallel arrays: the edits[i] pointers store each new
// QLineEdit into its member, and each label is made the buddy of its edit.
TFormxzpjls::TFormxzpjls(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("新增商品配件信息"));
    setModal(true);
    auto *grid = new QGridLayout;
    QLineEdit **edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
    const char *labels[] = {"配件编号", "配件名称", "单位", "进货价", "销售价", "规格型号", "期初库存数量"};
    for (int i = 0; i < 7; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setMinimumWidth(200);
        *edits[i] = e;
        auto *l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setBuddy(e);
        grid->addWidget(l, i, 0, Qt::AlignRight);
        grid->addWidget(e, i, 1);
    }
    // Only purchase price, sale price and opening quantity get the signed-number key filter; the
    // other fields take any text.
    for (QLineEdit *e : {Edit4, Edit5, Edit7})
        SignedNumberKeyFilter::install(e);

    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClear = new QPushButton(QStringLiteral("重填"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnBack = new QPushButton(QStringLiteral("返回"), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : {btnSave, btnClear, btnBack}) {
        // With auto-default off, no button becomes the dialog's default through focus, so Enter in
        // an edit does not press Save.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(row);

    connect(btnSave, &QPushButton::clicked, this, &TFormxzpjls::save);
    connect(btnClear, &QPushButton::clicked, this, &TFormxzpjls::clearFields);
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxzpjls::clearFields()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7})
        e->clear();
}

// The checks and both writes happen inside addGoodsQuickly. If guarded catches a failure, save
// returns with every field left as typed and no further message.
void TFormxzpjls::save()
{
    const NewGoods g{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                     Edit5->text(), Edit6->text(), Edit7->text()};
    QString message;
    QuickAddResult r;
    if (!guarded([&] { r = addGoodsQuickly(dbhouse, g, &message); }))
        return;
    switch (r) {
    // A missing name keeps the other fields and sends focus to the name.
    case QuickAddResult::NameMissing:
        prompts().message(message);
        Edit2->setFocus();
        return;
    // A duplicate clears every field, while an unusable value keeps them all so the operator can
    // correct it.
    case QuickAddResult::Duplicate:
        prompts().message(message);
        clearFields();
        return;
    case QuickAddResult::BadValue:
        prompts().message(message);
        return;
    case QuickAddResult::Saved:
        break;
    }
    // After a successful save, the message is shown and the fields are emptied; the dialog stays
    // open for the next item.
    prompts().message(message);
    clearFields();
}
