/*
 * Enters one amount against a single document in the ledger side passed in as m_side. The
 * constructor builds a read-only panel describing what the document owes and an editable entry
 * panel. start fills that panel for one document and resets the entry fields, so it is called
 * before each showing. 保存 collects the fields into an accounts::EntryInput and writes them through
 * accounts::addEntry inside guarded, closing only on success. 选择 completes the summary from the
 * stored summaries, opening TFormdczyxx only when several match.
 */
#include "entrydialog.h"
#include "shell/guard.h"

#include "dczyxx.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/docnumbers.h"
#include "shell/listgrid.h"
#include "shell/pickdate.h"
#include "shell/prompts.h"
#include "shell/session.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVBoxLayout>

TLedgerEntryDialog::TLedgerEntryDialog(const accounts::Ledger &side, const EntryDialogTexts &t, QWidget *parent)
    : QDialog(parent), m_side(side)
{
    setObjectName(t.objectName);
    setWindowTitle(t.caption);

    auto *owed = new QGroupBox(this);
    owed->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = MakeReadOnlyEdit(owed, "Edit1", 200);
    Edit2 = MakeReadOnlyEdit(owed, "Edit2", 200);
    Edit11 = MakeReadOnlyEdit(owed, "Edit11", 200);
    Edit12 = MakeReadOnlyEdit(owed, "Edit12", 200);
    Edit5 = MakeReadOnlyEdit(owed, "Edit5", 200);
    Edit4 = MakeReadOnlyEdit(owed, "Edit4", 200);
    Edit3 = MakeEdit(owed, "Edit3");
    Edit3->setVisible(false);
    auto *owedForm = new QFormLayout(owed);
    owedForm->addRow(t.number, Edit1);
    owedForm->addRow(t.party, Edit2);
    owedForm->addRow(t.phone, Edit11);
    owedForm->addRow(t.total, Edit12);
    owedForm->addRow(t.paid, Edit5);
    owedForm->addRow(QStringLiteral("本张单据总欠"), Edit4);

    auto *entry = new QGroupBox(this);
    entry->setObjectName(QStringLiteral("GroupBox2"));
    Edit6 = MakeReadOnlyEdit(entry, "Edit6", 200);
    Edit7 = MakeEdit(entry, "Edit7", 200);
    Edit8 = MakeEdit(entry, "Edit8", 200);
    Edit8->setMaxLength(255);
    BitBtn3 = MakeButton(entry, "BitBtn3", QStringLiteral("选择"), 0);
    Edit9 = MakeEdit(entry, "Edit9", 200);
    Edit10 = MakeEdit(entry, "Edit10", 200);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->addWidget(Edit8, 1);
    summaryRow->addWidget(BitBtn3);
    auto *entryForm = new QFormLayout(entry);
    entryForm->addRow(QStringLiteral("自动单号"), Edit6);
    entryForm->addRow(QStringLiteral("手工单号"), Edit7);
    entryForm->addRow(t.summary, summaryRow);
    entryForm->addRow(t.amount, Edit9);
    entryForm->addRow(QStringLiteral("登记日期"), Edit10);

    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("保存"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("返回"), 0);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(owed);
    lay->addWidget(entry);
    lay->addLayout(ButtonRow({BitBtn1, BitBtn2}));
    // The height comes from the layout's size hint, and the width is at least 420.
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

    // Enter moves along the fields; in the date field it opens the picker (its filter, installed
    // last, sees the key first), after which the focus goes to 保存.
    EnterChain({Edit7, Edit8, Edit9, Edit10});
    m_date = new DateField(Edit10, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TLedgerEntryDialog::BitBtn1Click);
    // 返回 closes with Rejected and writes nothing.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TLedgerEntryDialog::BitBtn3Click);
}

void TLedgerEntryDialog::start(const QString &djh, const QString &party, const QString &phone, double total,
                               double paid, double owed)
{
    Edit1->setText(djh);
    Edit2->setText(party);
    Edit11->setText(phone);
    Edit12->setText(dbv::number(total));
    Edit5->setText(dbv::number(paid));
    Edit4->setText(dbv::number(owed));
    Edit3->clear();
    // The entry's number is taken by its save.
    Edit6->setText(docnumbers::notYetTaken());
    // The grey colour marks the text as a placeholder rather than a real number.
    Edit6->setStyleSheet(QStringLiteral("QLineEdit { color: #8a8f96; }"));
    Edit7->clear();
    Edit8->clear();
    Edit9->clear();
    // The date defaults to today, written as yyyy-MM-dd.
    Edit10->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Focus starts at the manual number, the first field of the Enter chain.
    Edit7->setFocus();
}

void TLedgerEntryDialog::BitBtn1Click()
{
    accounts::EntryInput in;
    in.djh = Edit1->text();
    in.party = Edit2->text();
    in.phone = Edit11->text();
    // The placeholder is sent as an empty zddh and is never passed on as a number.
    in.zddh = Edit6->text() == docnumbers::notYetTaken() ? QString() : Edit6->text();
    in.manual = Edit7->text();
    in.summary = Edit8->text();
    // The amount and date go over as the typed text and are not parsed here.
    in.amount = Edit9->text();
    in.date = Edit10->text();
    // Refused or failed: nothing was written and the dialog keeps what was typed.
    if (!guarded([&] { accounts::addEntry(dbhouse, m_side, in, session().loginuser, session().userid); }))
        return;
    // Only a save that did not throw reaches here; accept then closes the dialog with Accepted.
    prompts().message(QStringLiteral("数据保存成功！"));
    accept();
}

void TLedgerEntryDialog::BitBtn3Click()
{
    std::unique_ptr<QSqlQueryModel> found;
    if (!guarded([&] {
        found = accounts::lookupSummaries(*dbhouse, Edit8->text());
    }))
        return;
    // When nothing matches, the summary keeps what was typed.
    if (found->rowCount() == 0)
        return;
    // A single match is filled in directly without the picker. For example, typed text that only
    // one stored summary starts with is replaced by that summary's full zymc.
    if (found->rowCount() == 1) {
        Edit8->setText(dbv::text(found->record(0).value(QStringLiteral("zymc"))));
        return;
    }
    // The picker is filled with the typed text and with the rows already found, rather than
    // starting empty.
    TFormdczyxx picker(this);
    picker.Edit1->setText(Edit8->text());
    picker.showRows(std::move(found));
    // Only an accepted picker with a chosen row changes the summary. Under QuietPrompts, runModal
    // returns 0, so the typed text stays.
    if (prompts().runModal(&picker) == QDialog::Accepted && picker.chosenRow() >= 0)
        Edit8->setText(picker.chosenText(QStringLiteral("zymc")));
}
