// 保养提醒短信 (service reminder SMS).
#include "bydx.h"

#include "shell/listgrid.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

// Lays out the recipient line, the editable template, the first-message preview and OK/Cancel. The
// caller fills lts and Memo1 and sets the preview function before running the dialog.
TFormbydx::TFormbydx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formbydx"));
    setWindowTitle(QStringLiteral("保养提醒短信"));
    lts = new QLabel(this);
    lts->setObjectName(QStringLiteral("lts"));
    lts->setStyleSheet(QStringLiteral("color: #1a4f8a; font-weight: bold;"));
    lts->setWordWrap(true);
    // The dialog replaces none of these braces itself: the text goes unchanged to the preview
    // function and to text().
    auto *label = new QLabel(QStringLiteral("短信内容（{客户}{车牌}{项目}{到期}{到期日期}{到期里程}发送时换成每辆车的内容）："), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(460, 120);
    auto *previewTitle = new QLabel(QStringLiteral("第一条短信："), this);
    LabelPreview = new QLabel(this);
    LabelPreview->setObjectName(QStringLiteral("LabelPreview"));
    LabelPreview->setWordWrap(true);
    LabelPreview->setStyleSheet(QStringLiteral("QLabel { background: #f4f6f8; border: 1px solid #c8d0d8; padding: 4px; }"));
    LabelPreview->setMinimumHeight(60);
    LabelPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each change cuts the text to kMaxText (600) characters, so a paste that makes 650 keeps the
    // first 600. The blocker stops the cut from raising textChanged inside this handler, and the
    // cursor goes to the end, where typing goes on.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Memo1->toPlainText();
        if (t.size() > kMaxText) {
            QSignalBlocker block(Memo1);
            Memo1->setPlainText(t.left(kMaxText));
            Memo1->moveCursor(QTextCursor::End);
        }
        refreshPreview();
    });

    BitBtn1 = MakeButton(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = MakeButton(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lts);
    layout->addWidget(label);
    layout->addWidget(Memo1, 1);
    layout->addWidget(previewTitle);
    layout->addWidget(LabelPreview);
    layout->addLayout(ButtonRow({BitBtn1, BitBtn2}));
}

// The preview is refreshed at once, so a template already put into Memo1 shows without waiting for
// an edit.
void TFormbydx::setPreview(std::function<QString(const QString &)> preview)
{
    m_preview = std::move(preview);
    refreshPreview();
}

void TFormbydx::refreshPreview()
{
    // With no preview function set, the label is left empty.
    LabelPreview->setText(m_preview ? m_preview(Memo1->toPlainText()) : QString());
}

QString TFormbydx::text() const
{
    return Memo1->toPlainText();
}
