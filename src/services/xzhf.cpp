// 维修单回记录 / 新增回访 / 修改回访: the return-visit dialogs.
#include "xzhf.h"
#include "customerchoice.h"
#include "shell/guard.h"

#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/roomhooks.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// `mode` decides the object name and title, whether the customer name is editable, whether the
// lookup button shows, whether the order rows are laid out and what save() does.
VisitDialog::VisitDialog(Mode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(mode == Mode::Order ? QStringLiteral("Formxzhf")
                                      : mode == Mode::Other ? QStringLiteral("Formxzhf2") : QStringLiteral("Formxghf"));
    setWindowTitle(mode == Mode::Order ? QStringLiteral("维修单回记录")
                                       : mode == Mode::Other ? QStringLiteral("新增回访") : QStringLiteral("修改回访"));
    const bool other = mode == Mode::Other;
    // Only Mode::Other lets the operator type a customer; in Order and Change the name comes from
    // setVisit.
    Edit1 = other ? MakeEdit(this, "Edit1", 200) : MakeReadOnlyEdit(this, "Edit1", 200);
    SpeedButton1 = MakeButton(this, "SpeedButton1", QStringLiteral(">>>"), 0);
    SpeedButton1->setFixedWidth(44);
    // The button is created in every mode, so the connect below always has a target, but it is
    // shown and laid out only for Mode::Other.
    SpeedButton1->setVisible(other);
    Edit2 = MakeReadOnlyEdit(this, "Edit2", 200);
    Edit3 = MakeReadOnlyEdit(this, "Edit3", 200);
    Edit5 = MakeReadOnlyEdit(this, "Edit5", 200);
    Edit4 = MakeEdit(this, "Edit4", 200);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    // setTabChangesFocus makes Tab leave the memo instead of inserting a tab character.
    for (QPlainTextEdit *m : {Memo1, Memo2}) {
        m->setTabChangesFocus(true);
        m->setFixedHeight(80);
    }
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Ratings are a fixed list; the visitor box (ComboBox2) is filled from the database in
    // reset().
    ComboBox1->addItems(services::kRatings);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"));
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"));

    auto *grid = new QGridLayout;
    int row = 0;
    auto add = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
        grid->addWidget(new QLabel(caption, this), row, 0, Qt::AlignTop);
        grid->addWidget(w, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    add(QStringLiteral("客户名称"), Edit1, other ? SpeedButton1 : nullptr);
    add(QStringLiteral("客户电话"), Edit2);
    if (other) {
        // Hidden and not laid out, but visit() still reads them, so an other-visit passes empty
        // order fields.
        Edit3->hide();
        Edit5->hide();
    } else {
        add(QStringLiteral("维修单号"), Edit3);
        add(QStringLiteral("维修日期"), Edit5);
    }
    add(QStringLiteral("回访日期"), Edit4);
    add(QStringLiteral("回访内容"), Memo1);
    add(QStringLiteral("客户建议"), Memo2);
    add(QStringLiteral("客户评价"), ComboBox1);
    add(QStringLiteral("回访人"), ComboBox2);
    grid->setColumnMinimumWidth(2, 50);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));

    // The change dialog has no date picker beside the visit date.
    if (mode != Mode::Change)
        (new DateField(Edit4, Memo1))->setParent(this);
    connect(SpeedButton1, &QPushButton::clicked, this, &VisitDialog::customerLookup);
    connect(BitBtn1, &QPushButton::clicked, this, &VisitDialog::save);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    reset();
}

// Called by the constructor and after each other-visit save. A failed operator query leaves
// ComboBox2 empty, and the visit date is set to today.
void VisitDialog::reset()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit5, Edit4})
        e->clear();
    Memo1->clear();
    Memo2->clear();
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    ComboBox2->clear();
    guarded([&] {
        ComboBox2->addItems(services::operatorNames(dbhouse));
    });
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setEditText(QString());
    Edit4->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void VisitDialog::setVisit(const services::Visit &v)
{
    Edit1->setText(v.khmc);
    Edit2->setText(v.khdh);
    Edit3->setText(v.wxdh);
    Edit5->setText(v.wxrq);
    // An empty stored visit date keeps the today set by reset().
    if (!v.drq.isEmpty())
        Edit4->setText(v.drq);
    Memo1->setPlainText(v.hfnr);
    Memo2->setPlainText(v.khjy);
    ComboBox1->setEditText(v.khpj);
    ComboBox2->setEditText(v.hfr);
}

// Positional initialisation: the order here must match services::Visit's member order.
services::Visit VisitDialog::visit() const
{
    return services::Visit{Edit1->text(),         Edit2->text(),         Edit3->text(),
                           Edit5->text(),         Edit4->text(),         ComboBox2->currentText(),
                           Memo1->toPlainText(),  Memo2->toPlainText(),  ComboBox1->currentText()};
}

void VisitDialog::save()
{
    // On a refusal or failure nothing was written; the fields keep what the operator typed.
    if (!guarded([&] {
        // Order saves the order's visit, Other adds a free visit and Change rewrites the visit
        // `iid`.
        switch (m_mode) {
        case Mode::Order:
            services::saveOrderVisit(dbhouse, visit());
            break;
        case Mode::Other:
            services::addOtherVisit(dbhouse, visit());
            break;
        case Mode::Change:
            services::changeVisit(dbhouse, iid, visit());
            break;
        }
    }))
        return;
    if (afterSave)
        afterSave();
    // Other resets and stays open; Order and Change show their message and close.
    if (m_mode == Mode::Other) {
        // Stays open for the next visit.
        reset();
        prompts().message(QStringLiteral("保存成功！"));
        return;
    }
    prompts().message(m_mode == Mode::Order ? QStringLiteral("保存成功！") : QStringLiteral("修改成功！"));
    accept();
}

void VisitDialog::customerLookup()
{
    CustomerChoice c;
    if (!ChooseCustomer(this, Edit1->text(), &c))
        return;
    Edit1->setText(c.khmc);
    Edit2->setText(c.khdh);
}

// A guarded failure returns without a dialog; an order that is not found is reported with its
// number. The dialog lives on the stack, so it is destroyed when this returns.
void openOrderVisitDialog(QWidget *parent, const QString &djh, const std::function<void()> &afterChange)
{
    services::Visit v;
    bool found = false;
    if (!guarded([&] { found = services::orderVisit(dbhouse, djh, &v); }))
        return;
    if (!found) {
        prompts().message(QStringLiteral("没有找到维修单：") + djh);
        return;
    }
    TFormxzhf dlg(parent);
    dlg.setVisit(v);
    dlg.afterSave = afterChange;
    prompts().runModal(&dlg);
}
