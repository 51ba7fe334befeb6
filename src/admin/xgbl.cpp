// 修改提成比例 (change commission ratio) — takes a team's new commission percentage.
#include "xgbl.h"

#include "shell/dbvalues.h"
#include "shell/money.h"
#include "shell/listgrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Digits, "." and backspace only (no sign: a ratio is never negative).
class RatioKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Swallows a key press by returning true when its text holds any printable character other
    // than a digit or a period, so the field never receives it; presses with no printable text,
    // such as backspace or the arrows, fall through.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            // Presses with Control held are let through unchecked, so copy and paste still work
            // and pasted text can hold any characters; ratio() parses the text in any case.
            if (!(k->modifiers() & Qt::ControlModifier))
                for (QChar c : k->text())
                    if (c.isPrint() && !c.isDigit() && c != QLatin1Char('.'))
                        return true;
        }
        return QObject::eventFilter(o, e);
    }
};
} // namespace

TFormxgbl::TFormxgbl(const QString &ratio, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxgbl"));
    setWindowTitle(QStringLiteral("修改提成比例"));
    Edit1 = new QLineEdit(ratio, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setAlignment(Qt::AlignRight);
    // The filter is parented to Edit1, so it is deleted together with the field.
    Edit1->installEventFilter(new RatioKeys(Edit1));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("确定"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("取消"), 0);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("提成比例"), this));
    row->addWidget(Edit1, 1);
    row->addWidget(new QLabel(QStringLiteral("%"), this));
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(280);
    // Accept does no checking, so the dialog can close as accepted with text that ratio() rejects;
    // callers must test ratio()'s result.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// True only when money::parse reports Parse::Ok; on any other result the caller must not use
// *value.
bool TFormxgbl::ratio(double *value) const
{
    // A finite number below money::kLimit; anything else is no ratio.
    return money::parse(Edit1->text(), value) == money::Parse::Ok;
}
