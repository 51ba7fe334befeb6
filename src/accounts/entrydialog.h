// The receipt and payment dialogs share one form: the document's amounts (read-only) and the
// entry's number, typed number, summary, amount and date. Saving records the entry through
// the ledger of the dialog's side.
#pragma once
#include <QDialog>

#include "ledger.h"

class DateField;
class QLabel;
class QLineEdit;
class QPushButton;

struct EntryDialogTexts {
    QString objectName;
    QString caption;
    QString number;   // label of Edit1
    QString party;    // label of Edit2
    QString phone;    // label of Edit11
    QString total;    // label of Edit12
    QString paid;     // label of Edit5
    QString summary;  // label of Edit8
    QString amount;   // label of Edit9
};

class TLedgerEntryDialog : public QDialog {
    Q_OBJECT
public:
    TLedgerEntryDialog(const accounts::Ledger &side, const EntryDialogTexts &texts, QWidget *parent = nullptr);

    QLineEdit *Edit1;  // document number
    QLineEdit *Edit2;  // customer or supplier
    QLineEdit *Edit11; // telephone
    QLineEdit *Edit12; // document total
    QLineEdit *Edit5;  // paid so far
    QLineEdit *Edit4;  // still owed
    QLineEdit *Edit3;  // hidden summary box, emptied
    QLineEdit *Edit6;  // automatic number
    QLineEdit *Edit7;  // typed number
    QLineEdit *Edit8;  // summary
    QLineEdit *Edit9;  // amount
    QLineEdit *Edit10; // date
    QPushButton *BitBtn3; // 选择 (summary)
    QPushButton *BitBtn1; // 保存
    QPushButton *BitBtn2; // 返回

    // Fills the document part and starts a fresh entry: a new automatic number, empty typed
    // number, summary and amount, today's date.
    void start(const QString &djh, const QString &party, const QString &phone, double total, double paid,
               double owed);
    void BitBtn1Click();
    void BitBtn3Click();

private:
    const accounts::Ledger &m_side;
    DateField *m_date = nullptr;
};
