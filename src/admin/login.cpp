// 用户登录 — operator login: the window around login::check; after each attempt it applies
// the operator's rights to the main menu.
#include "login.h"

#include "adminops.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/password.h"
#include "shell/main.h"
#include "shell/guard.h"
#include "shell/prompts.h"
#include "shell/session.h"
#include "shell/tglobal.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

// Answers from the stored hash of operator "admin" and the default password in the settings. It is
// false with no open database, no settings object, or when reading the hash fails inside guarded.
bool adminHasDefaultPassword()
{
    if (!dbhouse || !dbhouse->isOpen() || !global)
        return false;
    QString pd;
    if (!guarded([&] { pd = operators::storedHash(dbhouse, QStringLiteral("admin")); }))
        return false;
    // The hash is slow on purpose; its answer is kept for this stored value and default, so
    // later login windows decide without hashing again.
    static QString knownPd, knownDefault;
    static bool knownAnswer = false;
    // The hash is checked again whenever the stored value is empty or the stored value or default
    // differ from the remembered pair. An empty hash is therefore never answered from memory.
    if (pd.isEmpty() || pd != knownPd || global->stradminpd != knownDefault) {
        knownAnswer = password::verify(global->stradminpd, pd);
        knownPd = pd;
        knownDefault = global->stradminpd;
    }
    return knownAnswer;
}

Tloginfm::Tloginfm(TFormmain *frame, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_frame(frame)
{
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);

    auto *title = new QLabel(QStringLiteral("青禾汽车维修审批单打印软件"), this);
    title->setObjectName(QStringLiteral("Label4"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The code field starts with the code saved by the last login (strjczy). BitBtn1Click writes
    // it back after each attempt that is not refused.
    Edit1->setText(global ? global->strjczy : QString());
    // The code is kept in the settings file: no line break or other control character, typed or
    // pasted, may get into it.
    Edit1->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\x{0}-\\x{1f}\\x{7f}\\x{2028}\\x{2029}]*")), Edit1));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    // The hidden Edit3 only holds the server name from the settings and is never shown.
    Edit3->setText(global ? global->server_name : QString());
    Edit3->setVisible(false);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: #7a5200;"));
    // Decided once the window is up, so the window never waits for the password hash.
    Label3->setText(QStringLiteral("提示：请输入用户代码和数字口令。"));
    // A zero timer runs once control is back in the event loop, after runModal has shown the
    // window. The hint then names the default password only while adminHasDefaultPassword still
    // holds.
    QTimer::singleShot(0, this, [this] {
        if (adminHasDefaultPassword())
            Label3->setText(QStringLiteral("提示：默认用户代码为 admin，口令为 %1，请登录后及时修改口令。").arg(global->stradminpd));
    });
    Label3->setWordWrap(true);

    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("登录"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("退出"), 0);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户代码："), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("口    令:"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addWidget(Label3);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &Tloginfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        m_succeeded = false;
        done(QDialog::Rejected);
    });
    // Focus is set half a second later so it lands on the code field of the shown window.
    QTimer::singleShot(500, this, [this] { Edit1->setFocus(); });
}

// Enter in the code field moves to the password only when a code is typed; with an empty code the
// key goes on to the dialog's own handling. Enter in the password field is always consumed, and it
// tries a login only when both fields hold text.
bool Tloginfm::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == Edit1 && !Edit1->text().isEmpty()) {
                Edit2->setFocus();
                return true;
            }
            if (o == Edit2) {
                if (!Edit1->text().isEmpty() && !Edit2->text().isEmpty())
                    BitBtn1Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// Leaving m_succeeded false here makes runLogin return false.
void Tloginfm::reject()
{
    // Esc or closing the window ends the program like "退出".
    m_succeeded = false;
    QDialog::reject();
}

// The result of login::check decides the outcome. Refused only shows its message and is not
// counted. Failed and Succeeded both save the code, apply the rights of session().dm to the menu
// and update the main window's login line.
void Tloginfm::BitBtn1Click()
{
    const QString code = Edit1->text();
    const QString typed = Edit2->text();
    QString message;
    LoginResult r = LoginResult::Refused;
    // When guarded reports false the attempt ends here: fields unchanged, nothing counted, no
    // message.
    if (!guarded([&] { r = login::check(dbhouse, code, typed, &message); }))
        return;
    if (r == LoginResult::Refused) {
        // The numeric-password complaint returns focus to the password; any other refusal returns
        // it to the code.
        if (message == QStringLiteral("密码必须为数字值！")) {
            prompts().information(message, QStringLiteral("提示"));
            Edit2->setFocus();
        } else {
            prompts().message(message);
            Edit1->setFocus();
        }
        return;
    }
    if (r == LoginResult::Failed)
        prompts().message(message);
    if (global) {
        global->strjczy = code;
        QString error;
        if (!global->save(&error))
            prompts().error(error);
    }
    if (m_frame)
        guarded([&] { m_frame->applyRights(rights::grantedNames(dbhouse, session().dm)); });
    if (r == LoginResult::Succeeded) {
        m_succeeded = true;
    } else if (++m_failed >= 3) {
        m_succeeded = false;
    }
    if (m_frame)
        m_frame->showLogin(session().dm, QDate::currentDate());
    if (r == LoginResult::Succeeded)
        done(QDialog::Accepted);
    else if (m_failed >= 3)
        done(QDialog::Rejected);
    else {
        // Below three failures the password is cleared for another try and the code is kept.
        Edit2->clear();
        Edit2->setFocus();
    }
}

bool runLogin(TFormmain *frame)
{
    // The dialog lives on the stack. succeeded() is read after runModal returns, whether by
    // accept, by reject or after the third failure.
    Tloginfm dlg(frame, frame);
    prompts().runModal(&dlg);
    return dlg.succeeded();
}
