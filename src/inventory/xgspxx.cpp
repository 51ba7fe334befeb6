// 修改配件/维修项目 (change part or repair item): the catalogue change dialog.
#include "xgspxx.h"

#include "catalogue.h"
#include "shell/dbvalues.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the change form. Number, name and model are read-only because they are the key that finds
// the catalogue row. Unit, both prices and the category can be edited, and the two price edits get
// the signed-number key filter.
TFormxgspxx::TFormxgspxx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgspxx"));
    setWindowTitle(QStringLiteral("修改配件/维修项目"));
    Edit3 = MakeReadOnlyEdit(this, "Edit3", 220);
    Edit4 = MakeReadOnlyEdit(this, "Edit4", 220);
    Edit6 = MakeReadOnlyEdit(this, "Edit6", 220);
    Edit5 = MakeEdit(this, "Edit5", 220);
    Edit1 = MakeEdit(this, "Edit1", 220);
    Edit2 = MakeEdit(this, "Edit2", 220);
    SignedNumberKeyFilter::install(Edit1);
    SignedNumberKeyFilter::install(Edit2);
    cblb = new QComboBox(this);
    cblb->setObjectName(QStringLiteral("cblb"));
    // The category list holds only the two stock categories, and fill() selects one of them by its
    // text.
    cblb->addItems({stock::kProduct, stock::kService});
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("确定"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("取消"), 0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), Edit3);
    form->addRow(QStringLiteral("名称"), Edit4);
    form->addRow(QStringLiteral("规格型号"), Edit6);
    form->addRow(QStringLiteral("单位"), Edit5);
    form->addRow(QStringLiteral("成本单价"), Edit1);
    form->addRow(QStringLiteral("销售单价"), Edit2);
    form->addRow(QStringLiteral("类别"), cblb);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    // The fixed size is the layout's natural size, widened to at least 380 pixels.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    EnterChain({Edit5, Edit1, Edit2, cblb}, BitBtn1);
    // The prices are checked here, so that a bad one can be corrected before anything is written.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        CatalogueItem item;
        QString error;
        // Only the validation result is used here; after accept() the edits still hold the typed
        // values, so changedItem can rebuild the same item.
        if (!changedItem(&item, &error)) {
            prompts().message(error);
            return;
        }
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxgspxx::fill(const CatalogueItem &item)
{
    Edit3->setText(item.key.spbh);
    Edit4->setText(item.key.spmc);
    Edit6->setText(item.key.xhgg);
    Edit5->setText(item.dw);
    Edit1->setText(dbv::number(item.jhdj));
    Edit2->setText(dbv::number(item.dj));
    // findText gives -1 for a category not in the list, which leaves nothing selected; changedItem
    // then refuses with 类别不能为空.
    cblb->setCurrentIndex(cblb->findText(item.lb));
    // Focus goes to the unit edit, the first field the user can change.
    Edit5->setFocus();
}

bool TFormxgspxx::changedItem(CatalogueItem *item, QString *error) const
{
    // The key comes from the read-only edits, so it is always the key fill() received.
    item->key = {Edit3->text(), Edit4->text(), Edit6->text()};
    item->dw = Edit5->text();
    // The cost price is parsed first. If it fails, the sale price is not parsed and the error
    // names 成本单价.
    if (!catalogue::parsePrice(Edit1->text(), false, &item->jhdj, error, QStringLiteral("成本单价"))
        || !catalogue::parsePrice(Edit2->text(), false, &item->dj, error, QStringLiteral("销售单价")))
        return false;
    // Index -1 means no selection, which fill() leaves when the item's category is unknown.
    if (cblb->currentIndex() < 0) {
        *error = QStringLiteral("类别不能为空！");
        return false;
    }
    item->lb = cblb->currentText();
    return true;
}
