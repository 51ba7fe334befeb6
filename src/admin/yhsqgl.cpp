// 用户授权管理 (operator rights) — which main-menu groups and entries each operator may use.
#include "yhsqgl.h"

#include "adminops.h"

#include "shell/dbware.h"
#include "shell/guard.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Items show a caption as text while NameRole holds the name passed to the rights calls; GroupRole
// is set only on ListBox2 entries, copied from the group that was current when they were loaded.
constexpr int NameRole = Qt::UserRole;      // funcename / ownerename
constexpr int GroupRole = Qt::UserRole + 1; // the entry's group


QListWidget *list(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlternatingRowColors(true);
    l->setMinimumWidth(220);
    return l;
}
} // namespace

Tyhsqglfm::Tyhsqglfm(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("yhsqglfm"));
    setWindowTitle(QStringLiteral("用户授权管理"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(160);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Label1 = new QLabel(QStringLiteral("主要功能"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("相关子功能"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("当前使用功能"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    ListBox1 = list(this, "ListBox1");
    ListBox2 = list(this, "ListBox2");
    ListBox3 = list(this, "ListBox3");
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("授权"), 100);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("撤消"), 100);
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("全部撤消"), 100);
    BitBtn4 = MakeButton(this, "BitBtn4", QStringLiteral("全部授权"), 100);
    BitBtn5 = MakeButton(this, "BitBtn5", QStringLiteral("关闭"), 100);
    auto *note = new QLabel(QStringLiteral("注：权限设置好后，请重新登录系统！"), this);
    note->setStyleSheet(QStringLiteral("color: #a03000;"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("代号"), this));
    top->addWidget(ComboBox1);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("姓名"), this));
    top->addWidget(Edit1);
    top->addStretch(1);
    auto *lists = new QGridLayout;
    lists->addWidget(Label1, 0, 0);
    lists->addWidget(Label2, 0, 1);
    lists->addWidget(Label3, 0, 3);
    lists->addWidget(ListBox1, 1, 0);
    lists->addWidget(ListBox2, 1, 1);
    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4})
        middle->addWidget(b);
    middle->addStretch(1);
    lists->addLayout(middle, 1, 2);
    lists->addWidget(ListBox3, 1, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(note);
    bottom->addStretch(1);
    bottom->addWidget(BitBtn5);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);

    // The form filters key presses and focus changes of the three lists, and focus loss of the
    // code box.
    for (QListWidget *l : {ListBox1, ListBox2, ListBox3})
        l->installEventFilter(this);
    ComboBox1->installEventFilter(this);
    // Pressing an item marks its list as the active one, which decides what "授权" grants.
    connect(ListBox1, &QListWidget::itemPressed, this, [this] { ListEnter(1); });
    connect(ListBox2, &QListWidget::itemPressed, this, [this] { ListEnter(2); });
    connect(ListBox3, &QListWidget::itemPressed, this, [this] { ListEnter(3); });
    // Every change of group row reloads the entry list.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { loadEntries(); });
    // Double clicks in the group and entry lists are taken from their viewports, so that one on
    // an empty list or beside the items is answered too.
    ListBox1->viewport()->installEventFilter(this);
    ListBox2->viewport()->installEventFilter(this);
    // A double click on a granted row revokes it, after making the granted list active.
    connect(ListBox3, &QListWidget::itemDoubleClicked, this, [this] {
        ListEnter(3);
        BitBtn2Click();
    });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    // Tab walks the window in reading order.
    setTabOrder(ComboBox1, ListBox1);
    setTabOrder(ListBox1, ListBox2);
    setTabOrder(ListBox2, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, BitBtn4);
    setTabOrder(BitBtn4, ListBox3);
    setTabOrder(ListBox3, BitBtn5);
    connect(BitBtn1, &QPushButton::clicked, this, &Tyhsqglfm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tyhsqglfm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tyhsqglfm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &Tyhsqglfm::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::close);

    // The blocker keeps the filling and the reset to index -1 from running ComboBox1Change, so the
    // window opens with no operator chosen and an empty granted list.
    guarded([this] {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->addItems(operators::codes(dbhouse));
        ComboBox1->setCurrentIndex(-1);
        for (const rights::Right &g : rights::groups(dbhouse)) {
            auto *item = new QListWidgetItem(g.caption, ListBox1);
            item->setData(NameRole, g.name);
        }
    });
    // Grant, revoke and revoke-all stay disabled until ListEnter runs with a code chosen;
    // grant-all starts enabled but BitBtn4Click still demands a code.
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    BitBtn3->setEnabled(false);
}

// Index -1 means no operator is chosen and yields an empty code.
QString Tyhsqglfm::chosenCode() const
{
    return ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText().trimmed();
}

bool Tyhsqglfm::requireCode()
{
    if (!chosenCode().isEmpty())
        return true;
    prompts().message(QStringLiteral("代号不能为空！"));
    ComboBox1->setFocus();
    return false;
}

// Returns an empty code both when none is chosen and for the super user, and each caller stops on
// empty; BitBtn4Click uses only requireCode, so grant-all still works for the super user.
QString Tyhsqglfm::changeableCode()
{
    if (!requireCode())
        return {};
    const QString code = chosenCode();
    if (operators::isSuperUser(code)) {
        // The super user keeps every right: a partial grant or a revoke would lock them out of
        // this window at the next login.
        prompts().message(QStringLiteral("超级用户不能修改"));
        return {};
    }
    return code;
}

// The entry list is cleared first, so no stale entries remain when no group is current.
void Tyhsqglfm::loadEntries()
{
    ListBox2->clear();
    QListWidgetItem *g = ListBox1->currentItem();
    if (!g)
        return;
    guarded([&] {
        for (const rights::Right &e : rights::entriesOf(dbhouse, g->data(NameRole).toString())) {
            auto *item = new QListWidgetItem(e.caption, ListBox2);
            item->setData(NameRole, e.name);
            item->setData(GroupRole, g->data(NameRole));
        }
    });
}

// Not guarded itself: every caller in this file runs it inside guarded().
void Tyhsqglfm::loadGranted()
{
    ListBox3->clear();
    const QString code = chosenCode();
    if (code.isEmpty())
        return;
    for (const rights::Right &r : rights::grantedTo(dbhouse, code)) {
        auto *item = new QListWidgetItem(r.caption, ListBox3);
        item->setData(NameRole, r.name);
    }
}

// The granted list is reloaded before the name, and Edit1 is cleared first so it stays empty when
// no code is chosen.
void Tyhsqglfm::ComboBox1Change()
{
    guarded([&] {
        loadGranted();
        Edit1->clear();
        const QString code = chosenCode();
        if (code.isEmpty())
            return;
        Edit1->setText(operators::nameOf(dbhouse, code));
    });
}

// Records the list last entered for BitBtn1Click; the buttons change only when a code is chosen,
// otherwise they keep their earlier state. For which = 2: grant and grant-all on, revoke and
// revoke-all off, Label2 red and bold.
void Tyhsqglfm::ListEnter(int which)
{
    m_active = which;
    const bool granting = which != 3;
    if (!chosenCode().isEmpty()) {
        BitBtn1->setEnabled(granting);
        BitBtn4->setEnabled(granting);
        BitBtn2->setEnabled(!granting);
        BitBtn3->setEnabled(!granting);
    }
    QLabel *labels[] = {Label1, Label2, Label3};
    for (int i = 0; i < 3; ++i)
        labels[i]->setStyleSheet(i + 1 == which ? QStringLiteral("color: red; font-weight: bold;") : QStringLiteral("color: black;"));
}

// The active list decides the grant: 1 grants the current group whole, 2 the current entry under
// its stored group, and anything else grants nothing; the granted list is reloaded only after a
// grant.
void Tyhsqglfm::BitBtn1Click()
{
    const QString code = changeableCode();
    if (code.isEmpty())
        return;
    guarded([&] {
        if (m_active == 1) {
            QListWidgetItem *g = ListBox1->currentItem();
            if (!g)
                return;
            rights::grantGroup(dbhouse, code, g->data(NameRole).toString());
        } else if (m_active == 2) {
            QListWidgetItem *e = ListBox2->currentItem();
            if (!e)
                return;
            rights::grantEntry(dbhouse, code, e->data(GroupRole).toString(), e->data(NameRole).toString());
        } else {
            return;
        }
        loadGranted();
    });
}

// A double click in the group list (1) or the entry list (2) grants like "授权"; one that hits
// no item has no level to grant.
void Tyhsqglfm::ListDblClick(int which, bool onItem)
{
    ListEnter(which);
    // An empty group list, a disabled grant button or a click on no item gives the error, but a
    // missing code is reported first by requireCode instead.
    if (ListBox1->count() == 0 || !BitBtn1->isEnabled() || !onItem) {
        if (!requireCode())
            return;
        prompts().error(QStringLiteral("没有选择权限等级，操作无效!"), QStringLiteral("提示"));
        return;
    }
    BitBtn1Click();
}

void Tyhsqglfm::BitBtn2Click()
{
    const QString code = changeableCode();
    if (code.isEmpty())
        return;
    // Nothing happens when no granted row is current.
    QListWidgetItem *row = ListBox3->currentItem();
    if (!row)
        return;
    guarded([&] {
        rights::revoke(dbhouse, code, row->data(NameRole).toString());
        loadGranted();
    });
}

void Tyhsqglfm::BitBtn3Click()
{
    const QString code = changeableCode();
    if (code.isEmpty())
        return;
    guarded([&] {
        rights::revokeAll(dbhouse, code);
        prompts().message(QStringLiteral("用户权限删除成功！"));
        loadGranted();
    });
}

// Grant-all skips the super-user test, so it applies to any chosen code.
void Tyhsqglfm::BitBtn4Click()
{
    if (!requireCode())
        return;
    guarded([&] {
        rights::grantAll(dbhouse, chosenCode());
        loadGranted();
    });
}

bool Tyhsqglfm::eventFilter(QObject *o, QEvent *e)
{
    // The item under the pointer becomes current before ListDblClick runs, and returning true
    // consumes the event so the list's own double-click handling does not run.
    if (e->type() == QEvent::MouseButtonDblClick && (o == ListBox1->viewport() || o == ListBox2->viewport())) {
        QListWidget *list = o == ListBox1->viewport() ? ListBox1 : ListBox2;
        QListWidgetItem *item = list->itemAt(static_cast<QMouseEvent *>(e)->position().toPoint());
        if (item)
            list->setCurrentItem(item);
        ListDblClick(list == ListBox1 ? 1 : 2, item != nullptr);
        return true;
    }
    // Keyboard: Enter on a group or an entry grants it as a double click does; Enter or Delete on
    // a granted row revokes it.
    if (e->type() == QEvent::KeyPress && (o == ListBox1 || o == ListBox2 || o == ListBox3)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter on groups or entries acts as a double click, with onItem taken from whether the
        // list has a current item.
        if (enter && o != ListBox3) {
            QListWidget *list = static_cast<QListWidget *>(o);
            ListDblClick(list == ListBox1 ? 1 : 2, list->currentItem() != nullptr);
            return true;
        }
        // The granted list is made active first, so the buttons and labels match before the
        // revoke.
        if (o == ListBox3 && (enter || key == Qt::Key_Delete) && ListBox3->currentItem()) {
            ListEnter(3);
            BitBtn2Click();
            return true;
        }
    }
    // Focus only updates the active list and labels; the event is not consumed.
    if (e->type() == QEvent::FocusIn) {
        if (o == ListBox1)
            ListEnter(1);
        else if (o == ListBox2)
            ListEnter(2);
        else if (o == ListBox3)
            ListEnter(3);
    } else if (e->type() == QEvent::FocusOut && o == ComboBox1) {
        // Leaving the code box reloads the granted list for whatever code is then chosen.
        guarded([this] { loadGranted(); });
    }
    return QWidget::eventFilter(o, e);
}
