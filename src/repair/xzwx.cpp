// 编辑维修项目 (edit repair item) — the labour line entry of the repair order editor.
#include "xzwx.h"

#include "dcxm.h"
#include "lookups.h"
#include "wxglops.h"
#include "shell/guard.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>

namespace {
// Null becomes empty text rather than 0, so a missing amount shows blank; any other value is shown
// in the general number format.
QString general(const QVariant &v)
{
    return v.isNull() ? QString() : dbv::number(v.toDouble());
}
} // namespace

TFormxzwx::TFormxzwx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzwx"));
    setWindowTitle(QStringLiteral("编辑维修项目"));
    auto *g = new QGridLayout(this);
    const auto make = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edit1 = make("Edit1");
    Edit2 = make("Edit2");
    Edit3 = make("Edit3");
    Edit4 = make("Edit4");
    Edit5 = make("Edit5");
    // edjh holds the order number passed to prepare and goes into every save; it is hidden.
    edjh = make("edjh");
    // Ratio and commission are filled only by teamChosen and recomputeCommission and are hidden
    // below, yet save still passes both.
    Edit4->setReadOnly(true);
    Edit5->setReadOnly(true);
    for (QLineEdit *e : {Edit2, Edit3})
        SignedNumberKeyFilter::install(e);
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral(">>>"), 0);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(15);
    ComboBox1->setEditable(true);
    // With no completer and NoInsert, typed team text is never added to the list;
    // currentTextChanged still fires and looks up the ratio.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("取消"), 0);

    auto *item = new QHBoxLayout;
    item->addWidget(Edit1, 1);
    item->addWidget(BitBtn3);
    g->addWidget(new QLabel(QStringLiteral("项目名称"), this), 0, 0);
    g->addLayout(item, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("班组名称"), this), 1, 0);
    g->addWidget(ComboBox1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("工时费"), this), 2, 0);
    g->addWidget(Edit2, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("实收金额"), this), 3, 0);
    g->addWidget(Edit3, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("备注"), this), 4, 0);
    g->addWidget(ComboBox2, 4, 1);
    Label4 = new QLabel(QStringLiteral("提成比例"), this);
    Label6 = new QLabel(QStringLiteral("(%)"), this);
    Label5 = new QLabel(QStringLiteral("提成金额"), this);
    g->addWidget(Label4, 5, 0);
    g->addWidget(Edit4, 5, 1);
    g->addWidget(Label6, 5, 2);
    g->addWidget(Label5, 6, 0);
    g->addWidget(Edit5, 6, 1);
    g->addWidget(edjh, 7, 1);
    for (QWidget *w : {static_cast<QWidget *>(Label4), static_cast<QWidget *>(Label5), static_cast<QWidget *>(Label6),
                       static_cast<QWidget *>(Edit4), static_cast<QWidget *>(Edit5), static_cast<QWidget *>(edjh)})
        w->hide();
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    g->addLayout(buttons, 8, 0, 1, 3);
    resize(380, 240);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { itemLookup(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { teamChosen(); });
    // A change to either the charge or the ratio recomputes the commission.
    connect(Edit3, &QLineEdit::textChanged, this, [this] { recomputeCommission(); });
    connect(Edit4, &QLineEdit::textChanged, this, [this] { recomputeCommission(); });
    // Leaving the fee: the charge defaults to it.
    connect(Edit2, &QLineEdit::editingFinished, this, [this] {
        // Only a non-empty fee overwrites the charge; clearing the fee leaves the charge as it
        // was.
        if (!Edit2->text().isEmpty())
            Edit3->setText(Edit2->text());
    });
    // The filter on Edit1 turns Enter into an item lookup (see eventFilter).
    Edit1->installEventFilter(this);
}

void TFormxzwx::prepare(const QString &djh)
{
    // The lists are loaded inside guarded; if loading fails, the fields below are still cleared
    // and edjh is still set.
    guarded([&] {
        const QStringList teams = repair::teamNames(dbhouse);
        // Signals stay blocked so that filling the list and resetting it to no selection does not
        // run teamChosen.
        ComboBox1->blockSignals(true);
        ComboBox1->clear();
        ComboBox1->addItems(teams);
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->blockSignals(false);
        ComboBox2->clear();
        ComboBox2->addItems(repair::remarkNames(dbhouse));
    });
    edjh->setText(djh);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    // The first remark, if there is one, is preselected.
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
}

void TFormxzwx::loadLine(const QString &wxmc, const QString &bzmc, const QVariant &gsje, const QVariant &ssje,
                         const QVariant &tcbl, const QString &zmlb, const QVariant &tcje)
{
    Edit1->setText(wxmc);
    // The team is set with signals blocked, so teamChosen does not replace the stored ratio with
    // the team's current one.
    ComboBox1->blockSignals(true);
    ComboBox1->setEditText(bzmc);
    ComboBox1->blockSignals(false);
    Edit2->setText(general(gsje));
    Edit3->setText(general(ssje));
    Edit4->setText(general(tcbl));
    ComboBox2->setEditText(zmlb);
    // Edit5 is set last because setting Edit3 and Edit4 runs recomputeCommission, which may write
    // a commission; the stored tcje then replaces it.
    Edit5->setText(general(tcje));
}

void TFormxzwx::itemLookup()
{
    std::unique_ptr<QSqlQueryModel> rows;
    if (!guarded([&] {
        // Searches the repair items by the text now in Edit1.
        rows = lookups::repairItems(*dbhouse, Edit1->text());
    }))
        return;
    if (rows->rowCount() == 0) {
        prompts().message(QStringLiteral("没有查询到您需要的数据！"));
        return;
    }
    // The one item found, or the one chosen (nothing chosen empties the fields).
    QSqlRecord item = gridRecord(*rows, 0);
    if (rows->rowCount() > 1) {
        TFormdcxm dlg(this);
        dlg.showRows(std::move(rows));
        if (prompts().runModal(&dlg) != QDialog::Accepted)
            return;
        // Cancelling returns with the fields untouched. If the dialog is accepted with nothing
        // chosen, the record is empty and the fields below become empty.
        item = dlg.chosenRecord().value_or(QSqlRecord());
    }
    const auto field = [&](const char *f) { return item.value(item.indexOf(QLatin1String(f))); };
    Edit1->setText(dbv::text(field("wxmc")));
    // The item's dj fills both the fee and the charge; the charge change then recomputes the
    // commission.
    const QString dj = general(field("dj"));
    Edit2->setText(dj);
    Edit3->setText(dj);
}

void TFormxzwx::teamChosen()
{
    // A DbError is swallowed, so typing a team name never raises a message. A team with no ratio
    // clears Edit4.
    try {
        QVariant ratio;
        Edit4->setText(repair::teamRatio(dbhouse, ComboBox1->currentText(), &ratio) ? general(ratio) : QString());
    } catch (const DbError &) {
    }
}

void TFormxzwx::recomputeCommission()
{
    const QString charge = Edit3->text();
    const QString ratio = Edit4->text();
    // The calculation is skipped when either field is empty or exactly "0". Text such as "0.0"
    // passes and is parsed. Whenever it is skipped, Edit5 keeps its previous value.
    if (charge.isEmpty() || ratio.isEmpty() || charge == QLatin1String("0") || ratio == QLatin1String("0"))
        return;
    double c = 0, r = 0;
    // Text that does not parse also leaves Edit5 unchanged.
    if (!dbv::parseNumber(charge, &c) || !dbv::parseNumber(ratio, &r))
        return;
    Edit5->setText(dbv::number(repair::commission(c, r)));
}

void TFormxzwx::save()
{
    repair::LabourEntry e;
    e.djh = edjh->text();
    e.wxmc = Edit1->text();
    e.bzmc = ComboBox1->currentText();
    e.zmlb = ComboBox2->currentText();
    e.gsje = Edit2->text();
    e.ssje = Edit3->text();
    e.tcbl = Edit4->text();
    e.tcje = Edit5->text();
    QString message;
    // If guarded catches a failure, save returns without a message.
    repair::LabourSaveResult r = repair::LabourSaveResult::BadValue;
    if (!guarded([&] {
        r = repair::saveLabourLine(dbhouse, e, &message);
    }))
        return;
    prompts().message(message);
    // A changed line closes the dialog. An added line clears every field except edjh for the next
    // entry. Any other result leaves the fields for correction after its message.
    if (r == repair::LabourSaveResult::Changed) {
        accept();
    } else if (r == repair::LabourSaveResult::Added) {
        Edit1->clear();
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(QString());
        Edit2->clear();
        Edit3->clear();
        ComboBox2->setCurrentIndex(-1);
        ComboBox2->setEditText(QString());
        Edit4->clear();
        Edit5->clear();
    }
}

bool TFormxzwx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and Enter are consumed after the lookup, so they never reach the dialog's
        // default-button handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            itemLookup();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
