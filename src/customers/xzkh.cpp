// 客户信息编辑 (edit customer information): the customer and vehicle dialog.
#include "xzkh.h"

#include "customerops.h"
#include "shell/guard.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/session.h"
#include "shell/utils.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzkh::TFormxzkh(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzkh"));
    setWindowTitle(QStringLiteral("客户信息编辑"));
    Edit1 = MakeEdit(this, "Edit1", 200);
    Edit2 = MakeEdit(this, "Edit2", 200);
    Edit3 = MakeEdit(this, "Edit3", 200);
    Edit4 = MakeEdit(this, "Edit4", 200);
    Edit5 = MakeEdit(this, "Edit5", 200);
    Edit6 = MakeEdit(this, "Edit6", 200);
    Edit7 = MakeEdit(this, "Edit7", 200);
    Edit8 = MakeEdit(this, "Edit8", 200);
    Edit9 = MakeEdit(this, "Edit9", 200);
    // The >>> button opens the date picker for the purchase date field.
    SpeedButton1 = new QPushButton(QStringLiteral(">>>"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFixedWidth(44);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("取消"), 0);
    // The hidden ini button lets a caller clear the dialog for a new customer by clicking it,
    // which runs iniClick.
    ini = new QPushButton(QStringLiteral("ini"), this);
    ini->setObjectName(QStringLiteral("ini"));
    ini->hide();
    for (QPushButton *b : {SpeedButton1, BitBtn1, BitBtn2, ini})
        b->setAutoDefault(false);

    auto *grid = new QGridLayout;
    // Each caption takes column col*2 and its widget col*2+1: add(1, 1, 车型, Edit4) puts the label
    // in column 2 and the edit in column 3.
    auto add = [&](int row, int col, const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption, this), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
    };
    add(0, 0, QStringLiteral("客户姓名"), Edit1);
    add(0, 1, QStringLiteral("拼音助记符"), Edit2);
    add(1, 0, QStringLiteral("客户电话"), Edit3);
    add(1, 1, QStringLiteral("车型"), Edit4);
    add(2, 0, QStringLiteral("客户地址"), Edit5);
    add(2, 1, QStringLiteral("车牌号"), Edit6);
    add(3, 0, QStringLiteral("车架号"), Edit7);
    add(3, 1, QStringLiteral("发动机号"), Edit8);
    auto *date = new QHBoxLayout;
    date->setSpacing(2);
    date->addWidget(Edit9);
    date->addWidget(SpeedButton1);
    grid->addWidget(new QLabel(QStringLiteral("购买日期"), this), 4, 0);
    grid->addLayout(date, 4, 1);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    // The size is fixed, and at least 600 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(600, 0)));

    // DateField links the purchase date edit, its picker button and the save button that focus
    // moves to after the picker.
    m_date = new DateField(Edit9, BitBtn1, SpeedButton1);
    m_date->setParent(this);
    // Enter walks the fields; in the purchase date it opens the date picker, whose OK moves on
    // to the save button.
    EnterChain({Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9});
    // The mnemonic is rebuilt from the name on every change, so any mnemonic typed by hand is lost
    // once the name is edited.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &name) {
        Edit2->setText(name.isEmpty() ? QString() : PinyinInitials(name));
    });
    connect(ini, &QPushButton::clicked, this, &TFormxzkh::iniClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzkh::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

CustomerRecord TFormxzkh::record() const
{
    CustomerRecord c;
    c.khmc = Edit1->text();
    c.pyzjh = Edit2->text();
    c.khdh = Edit3->text();
    c.cx = Edit4->text();
    c.khdz = Edit5->text();
    c.cph = Edit6->text();
    c.cjh = Edit7->text();
    c.fdjh = Edit8->text();
    c.gmrq = Edit9->text();
    return c;
}

void TFormxzkh::fill(const CustomerRecord &c)
{
    // iniClick clears the name, which clears the mnemonic through textChanged; Edit1 is then set
    // before Edit2, so the stored mnemonic overwrites the generated one.
    iniClick();
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    Edit1->setText(c.khmc);
    Edit2->setText(c.pyzjh);
    Edit3->setText(c.khdh);
    Edit4->setText(c.cx);
    Edit5->setText(c.khdz);
    Edit6->setText(c.cph);
    Edit7->setText(c.cjh);
    Edit8->setText(c.fdjh);
    Edit9->setText(c.gmrq);
}

void TFormxzkh::iniClick()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        e->clear();
    // The purchase date defaults to today in yyyy-MM-dd form.
    Edit9->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit1->setFocus();
}

void TFormxzkh::BitBtn1Click()
{
    // Only a truly empty name is refused here; a name of spaces passes this check.
    if (Edit1->text().isEmpty()) {
        prompts().message(QStringLiteral("客户姓名不能为空！"));
        return;
    }
    CustomerSaveResult result;
    // When the save fails under guarded, the dialog stays open with its fields intact.
    if (!guarded([&] { result = customers::save(dbhouse, record(), session().loginuser); }))
        return;
    // An update ends the dialog with Accepted.
    if (result == CustomerSaveResult::Updated) {
        prompts().message(QStringLiteral("修改成功！"));
        accept();
        return;
    }
    // After an insert the caller's callback refreshes its list, and the dialog stays open for the
    // next vehicle.
    if (afterInsert)
        afterInsert();
    // Ready for the next vehicle of the same customer.
    for (QLineEdit *e : {Edit4, Edit6, Edit7, Edit8})
        e->clear();
    // The purchase date is reset to today for the next vehicle.
    Edit9->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    Edit4->setFocus();
}
