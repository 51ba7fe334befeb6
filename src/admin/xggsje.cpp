// 修改维修项目 (change repair item) — takes a repair item's new name and labour amount.
#include "xggsje.h"

#include "shell/dbvalues.h"
#include "shell/money.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxggsje::TFormxggsje(const QString &name, const QString &amount, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxggsje"));
    setWindowTitle(QStringLiteral("修改维修项目"));
    Edit5 = new QLineEdit(name, this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit14 = new QLineEdit(amount, this);
    Edit14->setObjectName(QStringLiteral("Edit14"));
    Edit14->setAlignment(Qt::AlignRight);
    // The amount field uses the shared signed-number key filter from shell/keyfilter.h rather than
    // the unsigned filter that the ratio dialog defines for itself.
    SignedNumberKeyFilter::install(Edit14);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("确定"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("维修项目名称"), this), 0, 0);
    grid->addWidget(Edit5, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("工时金额"), this), 1, 0);
    grid->addWidget(Edit14, 1, 1);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    // Neither button checks the fields; after an accepted exec the caller reads amount() and
    // name() and must handle a false result or an empty name.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// Rounding with money::round happens only after a successful parse, so the caller never sees the
// unrounded value; on failure *value is not to be used.
bool TFormxggsje::amount(double *value) const
{
    // A finite amount below money::kLimit, to the cent; anything else is no amount.
    if (money::parse(Edit14->text(), value) != money::Parse::Ok)
        return false;
    *value = money::round(*value);
    return true;
}

QString TFormxggsje::name() const
{
    // Leading and trailing whitespace is dropped, so a name typed as only spaces comes back empty.
    return Edit5->text().trimmed();
}
