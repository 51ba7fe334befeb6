// 用户管理 (operators) — the operator list with add, change, delete, name and password change.
#include "user.h"

#include "adminops.h"
#include "dialog.h"
#include "mmlr1fm.h"
#include "xgxm.h"

#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/keyfilter.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

Tuserfm::Tuserfm(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("userfm"));
    setWindowTitle(QStringLiteral("用户管理"));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(24);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(160);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    const auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        return e;
    };
    DBEdit1 = field("DBEdit1");
    DBEdit2 = field("DBEdit2");
    DBEdit3 = field("DBEdit3");
    // The same limits are checked again in BitBtn5Click before saving.
    DBEdit1->setMaxLength(operators::kCodeMax);
    DBEdit2->setMaxLength(operators::kNameMax);
    // DBEdit3 takes only signed-number keys. The form filters its Enter key so that it saves.
    SignedNumberKeyFilter::install(DBEdit3);
    DBEdit3->installEventFilter(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Hidden, but filled with the warehouse list during construction.
    ComboBox1->setVisible(false);

    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("新增"), 90);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("修改"), 90);
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("删除"), 90);
    BitBtn4 = MakeButton(this, "BitBtn4", QStringLiteral("取消"), 90);
    BitBtn5 = MakeButton(this, "BitBtn5", QStringLiteral("保存"), 90);
    BitBtn6 = MakeButton(this, "BitBtn6", QStringLiteral("密码修改"), 90);
    BitBtn7 = MakeButton(this, "BitBtn7", QStringLiteral("返回"), 90);
    BitBtn8 = MakeButton(this, "BitBtn8", QStringLiteral("修改姓名"), 90);

    // The context-menu action runs the same password change as BitBtn6.
    N1 = new QAction(QStringLiteral("密码修改"), this);
    N1->setObjectName(QStringLiteral("N1"));
    addAction(N1);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *fields = new QGroupBox(QStringLiteral("用户信息"), this);
    auto *fg = new QGridLayout(fields);
    fg->addWidget(new QLabel(QStringLiteral("用户代号:"), fields), 0, 0);
    fg->addWidget(DBEdit1, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("用户姓名:"), fields), 1, 0);
    fg->addWidget(DBEdit2, 1, 1);
    fg->addWidget(new QLabel(QStringLiteral("用户ID"), fields), 2, 0);
    fg->addWidget(DBEdit3, 2, 1);
    const auto note = [fields](const QString &text) {
        auto *l = new QLabel(text, fields);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #a03000;"));
        return l;
    };
    fg->addWidget(note(QStringLiteral("注：用户ID号不能有重复！")), 3, 0, 1, 2);
    fg->addWidget(note(QStringLiteral("admin用户是系统默认用户,用户代号不能删除和修改，密码可以修改")), 4, 0, 1, 2);
    fg->addWidget(note(QStringLiteral("输入用户ID后请直接回车或点上面的“保存”按钮！")), 5, 0, 1, 2);
    fg->setColumnStretch(1, 1);
    fg->setRowStretch(6, 1);
    fields->setMinimumWidth(360);
    fields->setMaximumWidth(440);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn8, BitBtn7})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    body->addWidget(fields);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &Tuserfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tuserfm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tuserfm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tuserfm::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &Tuserfm::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &Tuserfm::BitBtn6Click);
    connect(BitBtn8, &QPushButton::clicked, this, &Tuserfm::BitBtn8Click);
    connect(BitBtn7, &QPushButton::clicked, this, &QWidget::close);
    connect(N1, &QAction::triggered, this, &Tuserfm::BitBtn6Click);

    // reload and the warehouse query both run inside guarded, so a database error there does not
    // abort construction.
    guarded([this] {
        reload();
        ComboBox1->addItems(operators::warehouses(dbhouse));
    });
    // A selection model exists only when reload set a model. The fields follow the row only while
    // browsing, so typed text is not overwritten.
    if (DBGrid1->selectionModel())
        connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!editing())
            showRow();
    });
    // The row buttons stay disabled until the timer switches to browsing half a second later.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        b->setEnabled(false);
    // The list and its fields settle first; then the row buttons are offered.
    QTimer::singleShot(500, this, [this] { setMode(Mode::Browsing); });
}

Tuserfm::~Tuserfm()
{
    // Releases the list query that reload opened.
    if (dbhouse)
        operators::closeList(dbhouse);
}

void Tuserfm::reload(const QString &keepDm)
{
    // setModel runs only for a different model. It replaces the selection model, which would cut
    // the currentRowChanged connection made in the constructor.
    QSqlQueryModel *m = operators::openList(dbhouse);
    if (DBGrid1->model() != m)
        DBGrid1->setModel(m);
    const QSqlRecord rec = m->record();
    const QHash<QString, QString> titles = {{"dm", QStringLiteral("用户代码")},
                                            {"loginuser", QStringLiteral("用户姓名")},
                                            {"userid", QStringLiteral("用户ID")}};
    // Only dm, loginuser and userid are shown, with titles; every other column is hidden.
    for (int c = 0; c < rec.count(); ++c) {
        const QString f = rec.fieldName(c);
        if (titles.contains(f)) {
            m->setHeaderData(c, Qt::Horizontal, titles.value(f));
            DBGrid1->setColumnHidden(c, false);
        } else {
            DBGrid1->setColumnHidden(c, true);
        }
    }
    // A code given after a save or rename selects that row again; otherwise the first row is
    // selected, if there is one.
    if (!keepDm.isEmpty())
        selectCode(keepDm);
    else if (m->rowCount() > 0)
        DBGrid1->selectRow(0);
    showRow();
}

void Tuserfm::selectCode(const QString &dm)
{
    QSqlQueryModel *m = listModel();
    if (!m)
        return;
    // QSqlQueryModel fetches lazily, so all rows are fetched first to let the search reach rows
    // past the first batch. Codes match without regard to case.
    FetchAllRows(DBGrid1);
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->record(r).value(QStringLiteral("dm")).toString().compare(dm, Qt::CaseInsensitive) == 0) {
            DBGrid1->selectRow(r);
            DBGrid1->setCurrentIndex(m->index(r, 0));
            break;
        }
    showRow();
}

QSqlQueryModel *Tuserfm::listModel() const
{
    return qobject_cast<QSqlQueryModel *>(DBGrid1->model());
}

int Tuserfm::currentRow() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // -1 means no current row.
    return i.isValid() ? i.row() : -1;
}

QString Tuserfm::rowValue(const char *field) const
{
    QSqlQueryModel *m = listModel();
    const int row = currentRow();
    // Empty when there is no model or no current row.
    return m && row >= 0 ? m->record(row).value(QString::fromLatin1(field)).toString() : QString();
}

void Tuserfm::showRow()
{
    DBEdit1->setText(rowValue("dm"));
    DBEdit2->setText(rowValue("loginuser"));
    DBEdit3->setText(rowValue("userid"));
}

void Tuserfm::setMode(Mode m)
{
    // Browsing makes the fields read-only, enables add, change and delete, and enables the grid.
    // Adding and Changing reverse all of that, leaving only cancel and save enabled.
    m_mode = m;
    const bool browsing = m == Mode::Browsing;
    DBEdit1->setReadOnly(browsing);
    DBEdit2->setReadOnly(browsing);
    DBEdit3->setReadOnly(browsing);
    BitBtn1->setEnabled(browsing);
    BitBtn2->setEnabled(browsing);
    BitBtn3->setEnabled(browsing);
    BitBtn4->setEnabled(!browsing);
    BitBtn5->setEnabled(!browsing);
    DBGrid1->setEnabled(browsing);
}

void Tuserfm::BitBtn1Click()
{
    // An empty original code marks the pending row as new for the duplicate checks and for
    // operators::save.
    m_originalDm.clear();
    DBEdit1->clear();
    DBEdit2->clear();
    DBEdit3->clear();
    setMode(Mode::Adding);
    DBEdit2->setFocus();
}

void Tuserfm::BitBtn2Click()
{
    if (currentRow() < 0)
        return;
    // Trimmed and uppercased, so "Admin " is refused as well.
    if (rowValue("dm").trimmed().toUpper() == QLatin1String("ADMIN")) {
        prompts().message(QStringLiteral("超级用户不能修改！"));
        return;
    }
    // Remembers the code before editing, so the duplicate checks skip this row and the save finds
    // it even if the code is changed.
    m_originalDm = rowValue("dm");
    setMode(Mode::Changing);
    DBEdit1->setFocus();
}

void Tuserfm::BitBtn4Click()
{
    setMode(Mode::Browsing);
    showRow();
}

void Tuserfm::BitBtn5Click()
{
    // The Enter filter calls this in any mode; outside editing it does nothing.
    if (!editing())
        return;
    const QString dm = DBEdit1->text().trimmed();
    const QString name = DBEdit2->text().trimmed();
    const QString userid = DBEdit3->text().trimmed();
    const auto refuse = [](const QString &text, QLineEdit *focus) {
        prompts().information(text, QStringLiteral("提示"));
        focus->setFocus();
    };
    if (dm.isEmpty())
        return refuse(QStringLiteral("请输入用户代号!"), DBEdit1);
    if (name.isEmpty())
        return refuse(QStringLiteral("请输入用户姓名!"), DBEdit2);
    if (userid.isEmpty())
        return refuse(QStringLiteral("请输入用户ID号!"), DBEdit3);
    // Exactly two characters: "07" passes, while "7" or "123" is refused.
    if (userid.size() != 2)
        return refuse(QStringLiteral("输入用户ID号长度应为2位!"), DBEdit3);
    // The message comes from operators::checkFields. Focus goes to the code field when the code is
    // too long, otherwise to the name field.
    if (dm.size() > operators::kCodeMax || name.size() > operators::kNameMax)
        return refuse(operators::checkFields(dm, name, {}), dm.size() > operators::kCodeMax ? DBEdit1 : DBEdit2);
    guarded([&] {
        // A duplicate user ID keeps the form in editing with focus on the ID field. A duplicate
        // code cancels the whole edit through BitBtn4Click.
        if (operators::userIdTaken(dbhouse, userid, m_originalDm)) {
            prompts().message(QStringLiteral("用户ID不能重复！"));
            DBEdit3->setFocus();
            return;
        }
        if (operators::codeTaken(dbhouse, dm, m_originalDm)) {
            prompts().information(QStringLiteral("用户重复，请重新输入!"), QStringLiteral("提示"));
            BitBtn4Click();
            return;
        }
        // The save needs the password typed in this dialog. Cancelling keeps the current mode and
        // the typed fields.
        TPasswordDlg dlg(this);
        // Cancelling the password cancels the save; the row stays pending.
        if (prompts().runModal(&dlg) != QDialog::Accepted)
            return;
        // reload then selects the row by its new code.
        operators::save(dbhouse, m_originalDm, dm, name, userid, dlg.password());
        setMode(Mode::Browsing);
        reload(dm);
    });
}

void Tuserfm::BitBtn3Click()
{
    guarded([&] {
        // Checked before anything else, so the last operator record can never be deleted.
        if (operators::count(dbhouse) == 1) {
            prompts().information(QStringLiteral("系统至少要有一条用户登录记录!"), QStringLiteral("提示"));
            return;
        }
        if (!listModel() || listModel()->rowCount() == 0 || currentRow() < 0) {
            prompts().message(QStringLiteral("没有数据记录可删除了!"));
            return;
        }
        if (!prompts().question(QStringLiteral("您确定要删除该记录吗？!")))
            return;
        const QString dm = rowValue("dm");
        // The super-user check comes after the confirmation, so a yes answer is still refused for
        // that row.
        if (operators::isSuperUser(dm)) {
            prompts().message(QStringLiteral("超级用户，不能删除!"));
            return;
        }
        operators::remove(dbhouse, dm);
        reload();
    });
}

void Tuserfm::BitBtn8Click()
{
    // Without a current row there is nothing to rename.
    if (!listModel() || listModel()->rowCount() == 0 || currentRow() < 0)
        return;
    const QString dm = rowValue("dm");
    TFormxgxm dlg(dm, rowValue("loginuser"), this);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    guarded([&] {
        // The code does not change, so reload(dm) selects the same row.
        operators::rename(dbhouse, dm, dlg.name());
        reload(dm);
    });
}

void Tuserfm::BitBtn6Click()
{
    if (currentRow() < 0)
        return;
    const QString dm = rowValue("dm");
    Tmmlr1fm dlg(this);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    const QString oldPassword = dlg.oldPassword();
    const QString newPassword = dlg.newPassword();
    // An empty old or new password ends the change without a message.
    if (oldPassword.isEmpty() || newPassword.isEmpty())
        return;
    guarded([&] {
        // False means the old password did not match the stored one.
        if (operators::changePassword(dbhouse, dm, oldPassword, newPassword))
            prompts().message(QStringLiteral("密码成功更改！"));
        else
            prompts().message(QStringLiteral("原密码输入不对！"));
    });
}

bool Tuserfm::eventFilter(QObject *o, QEvent *e)
{
    // Return or keypad Enter in the ID field runs the save and is consumed; every other event goes
    // on to QWidget.
    if (o == DBEdit3 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BitBtn5Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
