// 输入短信内容 (enter message text).
#include "dxts.h"

#include "birthdays.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QVBoxLayout>

TFormdxts::TFormdxts(bool batch, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formdxts"));
    setWindowTitle(QStringLiteral("输入短信内容"));
    lts = new QLabel(this);
    lts->setObjectName(QStringLiteral("lts"));
    lts->setStyleSheet(QStringLiteral("color: #1a4f8a; font-weight: bold;"));
    auto *label = new QLabel(QStringLiteral("输入发送短信内容："), this);
    label->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(460, 180);
    auto *counter = new QLabel(this);
    counter->setObjectName(QStringLiteral("Label2"));
    counter->setAlignment(Qt::AlignRight);
    // The text is held to its maximum whichever way it came in (typing or pasting).
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this, counter] {
        const QString t = Memo1->toPlainText();
        if (t.size() > kMaxText) {
            // Blocking Memo1's signals keeps setPlainText from running this handler again while
            // the text is cut.
            QSignalBlocker block(Memo1);
            Memo1->setPlainText(customers::clipMessage(t, kMaxText));
            Memo1->moveCursor(QTextCursor::End);
        }
        // The counter shows UTF-16 units against the maximum, for example "600/600" after a long
        // paste.
        counter->setText(QStringLiteral("%1/%2").arg(Memo1->toPlainText().size()).arg(kMaxText));
    });
    // Emitting once at construction fills the counter with the starting length, "0/600" for an
    // empty memo, before any typing.
    emit Memo1->textChanged();

    GroupBox1 = new QGroupBox(QStringLiteral("批量发送"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    rbb1 = new QRadioButton(QStringLiteral("选择前"), GroupBox1);
    rbb1->setObjectName(QStringLiteral("rbb1"));
    Edit1 = MakeEdit(GroupBox1, QStringLiteral("Edit1"), 70);
    Edit1->setText(QStringLiteral("1"));
    DigitsOnlyKeyFilter::install(Edit1);
    auto *tail = new QLabel(QStringLiteral("位发送"), GroupBox1);
    rbb2 = new QRadioButton(QStringLiteral("发送全部"), GroupBox1);
    rbb2->setObjectName(QStringLiteral("rbb2"));
    rbb1->setChecked(true);
    // The number field is enabled only while "选择前" is checked. Choosing "发送全部" unchecks rbb1 and
    // disables it.
    connect(rbb1, &QRadioButton::toggled, Edit1, &QWidget::setEnabled);
    auto *row = new QHBoxLayout(GroupBox1);
    row->addWidget(rbb1);
    row->addWidget(Edit1);
    row->addWidget(tail);
    row->addSpacing(30);
    row->addWidget(rbb2);
    row->addStretch();
    // The batch group shows only for a batch. A single message shows the recipient line instead.
    GroupBox1->setVisible(batch);
    // A batch has no single recipient to name.
    lts->setVisible(!batch);

    BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lts);
    layout->addWidget(label);
    layout->addWidget(Memo1, 1);
    layout->addWidget(counter);
    layout->addWidget(GroupBox1);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
}

QString TFormdxts::text() const
{
    return Memo1->toPlainText();
}

int TFormdxts::count(int listSize) const
{
    // With rbb2 checked the whole list is counted. Otherwise the typed number goes through
    // batchCount, so empty, 0 or non-digit text counts as 1.
    return customers::batchCount(Edit1->text(), rbb2->isChecked(), listSize);
}
