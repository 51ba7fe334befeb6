// 青禾汽车维修审批单打印软件 (main window) — the frame: navigation, menus, status bar, login,
// expiry notices and the closing backup copy.
#include "main.h"

#include "dates.h"
#include "dbvalues.h"
#include "dbware.h"
#include "fileclaim.h"
#include "sqldialect.h"
#include "notice.h"
#include "paths.h"
#include "prompts.h"
#include "session.h"
#include "tglobal.h"
#include "workstations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the first TFormmain constructed and cleared only by that same window's destructor, so a
// second main window never replaces it.
TFormmain *Formmain = nullptr;

namespace {
const QString kTitle = QStringLiteral("青禾汽车维修审批单打印软件");

// One navigation button. Its click is refused when `right` names a disabled menu entry, and
// otherwise `target` is passed to openEntry.
struct NavButton {
    const char *name;
    const char *caption;
    // When empty, openNavigation skips the rights check, so the button always opens its target.
    const char *right;  // menu entry deciding the right, empty for none
    // When empty, the click does nothing at all, as for spSkinButton2.
    const char *target; // what it opens
    // buildNavigation creates hidden buttons anyway, so they still have a name, a right and a
    // target in the maps.
    bool hidden;
};
// Top to bottom.
const NavButton kNav[] = {
    {"nav_s_rccl", "维修管理", "s_rccl", "s_rccl", false},
    {"nav_s_khzlgl", "客户资料设置", "s_khzlgl", "s_khzlgl", false},
    {"nav_N13", "商品配件进货", "N13", "N13", false},
    {"nav_s_xhmxcx", "维修查询", "s_xhmxcx", "s_xhmxcx", false},
    {"nav_N21", "应收款管理", "N21", "N21", false},
    {"nav_N24", "应付款管理", "N24", "N24", false},
    {"nav_N16", "库存查询", "N16", "N16", false},
    {"nav_N28", "到期查询", "", "N28", false},
    {"nav_s_jygk", "经营概况", "s_jygk", "s_jygk", false},
    // Created hidden; no step shows them.
    {"spSkinButton6", "消费明细查询", "s_xhmxcx", "spSkinButton6", true},
    {"spSkinButton3", "客户生日查询", "", "spSkinButton3", true},
    {"spSkinButton4", "导入客户资料", "N2", "N2", true},
    {"spSkinButton11", "仓库出库管理", "N30", "N30", true},
    {"BitBtn1", "应收款", "", "N21", true},
    {"spSkinButton2", "积分兑换查询", "", "", true},
};

// Drawn in a 1600 x 1000 frame straight onto the 1366 x 768 picture the work area shows (no
// second, smoothed pass over a larger picture before the first frame).
QPixmap backgroundPicture()
{
    // Everything is drawn in frame coordinates and scaled by 1366/1600 = 0.854 across and 768/1000
    // = 0.768 down. The title band at frame y 380 therefore lands at about y 292 in the picture.
    const QSize frame(1600, 1000);
    QPixmap pm(1366, 768);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(double(pm.width()) / frame.width(), double(pm.height()) / frame.height());
    QLinearGradient g(0, 0, 0, frame.height());
    g.setColorAt(0, QColor(0xe8, 0xf1, 0xf8));
    g.setColorAt(1, QColor(0xc6, 0xd9, 0xea));
    p.fillRect(QRect(QPoint(0, 0), frame), g);
    p.setPen(QColor(0x9f, 0xb9, 0xd0));
    // Starts from the application font, so the picture follows applyLook's font only when
    // applyLook ran before this window was built.
    QFont f = QApplication::font();
    f.setPointSizeF(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, frame.height() / 2 - 120, frame.width(), 80), Qt::AlignCenter, kTitle);
    f.setPointSizeF(16);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, frame.height() / 2 - 30, frame.width(), 40), Qt::AlignCenter,
               QStringLiteral("客户 · 维修单 · 配件库存 · 应收应付 · 保险年检 · 回访"));
    return pm;
}
} // namespace

QString TFormmain::programDir()
{
    return paths::dataDir();
}

void TFormmain::setProgramDir(const QString &dir)
{
    paths::setDataDir(dir);
}

TFormmain::TFormmain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Formmain"));
    setWindowTitle(kTitle);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdi"));
    // A pixmap brush tiles, so a work area larger than 1366 x 768 repeats the picture.
    m_mdi->setBackground(QBrush(backgroundPicture()));
    setCentralWidget(m_mdi);
    buildMenus();
    buildNavigation();
    // Must run before showLogin, which writes into m_panels[1] and m_panels[3].
    buildStatusBar();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 fires once, one second after firstShow starts it, to run the login. tgb fires two
    // seconds after a successful login to announce the expiries.
    m_timer1->setInterval(1000);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TFormmain::onTimer1);
    m_tgb = new QTimer(this);
    m_tgb->setObjectName(QStringLiteral("tgb"));
    m_tgb->setInterval(2000);
    m_tgb->setSingleShot(true);
    connect(m_tgb, &QTimer::timeout, this, &TFormmain::onTgb);

    // Tab 0 is the insurance notice, tab 1 the inspection notice and tab 2 the service notice, as
    // notice() and setNoticeCount map them.
    m_bxNotice = new ExpiryNotice(QStringLiteral("bxNotice"), this);
    m_njNotice = new ExpiryNotice(QStringLiteral("njNotice"), this);
    m_byNotice = new ExpiryNotice(QStringLiteral("byNotice"), this);
    for (int tab : {0, 1, 2}) {
        ExpiryNotice *n = notice(tab);
        // Closed by the operator or clicked: it stays away for the rest of the run.
        connect(n, &ExpiryNotice::dismissed, this, [this, tab] {
            // Clearing the pending flag is what keeps refreshExpiryNotices and showNotices from
            // bringing this notice back.
            m_noticePending[tab] = false;
            m_noticeEsc->setEnabled(m_bxNotice->isVisibleTo(this) || m_njNotice->isVisibleTo(this)
                                    || m_byNotice->isVisibleTo(this));
        });
        connect(n, &ExpiryNotice::clicked, this, [this, n, tab] {
            // The notice is dismissed before openExpiry runs, so it is already gone when the
            // reminders window opens with that tab.
            n->dismiss();
            openExpiry(tab);
        });
    }
    // The notices rest in the lower right corner of the work area, wherever it goes.
    m_mdi->installEventFilter(this);
    // Esc closes the notices shown; it is live only while one is (no window is open then).
    m_noticeEsc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc reaches this shortcut only while the main window is the active window, not inside a
    // separate modal dialog.
    m_noticeEsc->setContext(Qt::WindowShortcut);
    m_noticeEsc->setEnabled(false);
    connect(m_noticeEsc, &QShortcut::activated, this, [this] {
        for (int tab : {0, 1, 2})
            if (notice(tab)->isVisibleTo(this))
                notice(tab)->dismiss();
    });
    // Only the first main window registers itself in Formmain.
    if (!Formmain)
        Formmain = this;
}

TFormmain::~TFormmain()
{
    if (Formmain == this)
        Formmain = nullptr;
}

QAction *TFormmain::addEntry(QMenu *menu, const QString &name, const QString &caption, bool hidden)
{
    // Every entry is kept in m_entries by its object name, hidden ones too, so rights and
    // openBeside can work with entries that are not shown. A second entry with the same name
    // replaces the first in the map, but both stay in the menu.
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setVisible(!hidden);
    m_entries.insert(name, a);
    connect(a, &QAction::triggered, this, [this, name] { openEntry(name); });
    return a;
}

void TFormmain::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Each menu opens with Alt and its letter, as desktop programs do.
    const auto group = [&](const QString &name, const QString &caption, char key) {
        // "基础数据管理" with 'B' becomes "基础数据管理(&B)", which opens the menu with Alt+B.
        QMenu *m = bar->addMenu(caption + QStringLiteral("(&%1)").arg(QLatin1Char(key)));
        m->setObjectName(name);
        // The menu and its menu-bar action carry the same object name, so either can be found by
        // name.
        m->menuAction()->setObjectName(name);
        m_groups.insert(name, m);
        return m;
    };
    QMenu *m = group(QStringLiteral("m_jcsjgl"), QStringLiteral("基础数据管理"), 'B');
    addEntry(m, QStringLiteral("s_khzlgl"), QStringLiteral("客户资料管理"));
    addEntry(m, QStringLiteral("N23"), QStringLiteral("供应商资料管理"));
    addEntry(m, QStringLiteral("s_qtsz"), QStringLiteral("仓库/帐目类型设置/打印设置"));
    addEntry(m, QStringLiteral("N2"), QStringLiteral("导入客户资料"));
    addEntry(m, QStringLiteral("N18"), QStringLiteral("商品配件/维修项目信息设置"));
    addEntry(m, QStringLiteral("N5"), QStringLiteral("员工设置"), true);
    addEntry(m, QStringLiteral("N6"), QStringLiteral("兑换商品信息设置"), true);

    m = group(QStringLiteral("m_rccl"), QStringLiteral("日常管理"), 'D');
    addEntry(m, QStringLiteral("s_rccl"), QStringLiteral("维修管理"));
    m->addSeparator();
    addEntry(m, QStringLiteral("N13"), QStringLiteral("商品/配件入库管理"));
    addEntry(m, QStringLiteral("N30"), QStringLiteral("仓库出库管理"));
    addEntry(m, QStringLiteral("N17"), QStringLiteral("仓库盘点管理"));
    addEntry(m, QStringLiteral("N21"), QStringLiteral("应收款管理(维修收款)"));
    addEntry(m, QStringLiteral("N24"), QStringLiteral("应付款管理(进货付款)"));
    m->addSeparator();
    addEntry(m, QStringLiteral("N25"), QStringLiteral("车辆保险管理"));
    addEntry(m, QStringLiteral("N26"), QStringLiteral("车辆年检管理"));
    addEntry(m, QStringLiteral("N34"), QStringLiteral("班组提成管理"), true);

    m = group(QStringLiteral("m_sjtj"), QStringLiteral("数据查询管理"), 'Q');
    addEntry(m, QStringLiteral("s_xhmxcx"), QStringLiteral("维修查询"));
    addEntry(m, QStringLiteral("s_sjtj"), QStringLiteral("承诺交车时间查询"));
    addEntry(m, QStringLiteral("N15"), QStringLiteral("配件出库查询统计(配件维修直接出库)"));
    addEntry(m, QStringLiteral("N16"), QStringLiteral("商品/配件库存查询"));
    m->addSeparator();
    addEntry(m, QStringLiteral("N111"), QStringLiteral("按车号查询维修项目"));
    m->addSeparator();
    addEntry(m, QStringLiteral("N14"), QStringLiteral("利润查询"));
    addEntry(m, QStringLiteral("s_jygk"), QStringLiteral("经营概况"));
    m->addSeparator();
    addEntry(m, QStringLiteral("N28"), QStringLiteral("到期查询"));
    m->addSeparator();
    addEntry(m, QStringLiteral("N31"), QStringLiteral("回访查询"));

    m = group(QStringLiteral("m_czygl"), QStringLiteral("操作员管理"), 'O');
    addEntry(m, QStringLiteral("s_xzczy"), QStringLiteral("编辑操作员"));
    addEntry(m, QStringLiteral("s_czysqgl"), QStringLiteral("操作员授权管理"));

    m = group(QStringLiteral("m_xtwh"), QStringLiteral("系统维护"), 'S');
    addEntry(m, QStringLiteral("s_sjbf"), QStringLiteral("数据备份和恢复"));
    addEntry(m, QStringLiteral("s_csh"), QStringLiteral("系统初始化"));
    addEntry(m, QStringLiteral("s_bytx"), QStringLiteral("保养提醒项目设置"));
    addEntry(m, QStringLiteral("s_sjqy"), QStringLiteral("数据迁移到服务器"));

    m = group(QStringLiteral("About"), QStringLiteral("在线帮助"), 'H');
    QAction *help = addEntry(m, QStringLiteral("N9"), QStringLiteral("软件操作帮助"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // ApplicationShortcut makes F1 work even while focus is in a child window or a dialog.
    help->setShortcutContext(Qt::ApplicationShortcut);
    addEntry(m, QStringLiteral("N4"), QStringLiteral("在线帮助"));
    m->addSeparator();
    // openEntry turns n22 into close(), so leaving the program goes through closeEvent and its
    // backup.
    addEntry(m, QStringLiteral("n22"), QStringLiteral("退出"));
}

void TFormmain::buildNavigation()
{
    auto *dock = new QDockWidget(QStringLiteral("导航向导"), this);
    dock->setObjectName(QStringLiteral("navPanel"));
    // With no features the dock can be neither moved, floated nor closed. Its own title bar widget
    // is what the stylesheet colours.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto *titleBar = new QWidget(dock);
    titleBar->setObjectName(QStringLiteral("navTitle"));
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(8, 4, 4, 4);
    auto *titleLabel = new QLabel(QStringLiteral("导航向导"), titleBar);
    titleLabel->setObjectName(QStringLiteral("navTitleLabel"));
    auto *roll = new QToolButton(titleBar);
    roll->setObjectName(QStringLiteral("navRoll"));
    roll->setText(QStringLiteral("«"));
    roll->setAutoRaise(true);
    titleLayout->addWidget(titleLabel, 1);
    titleLayout->addWidget(roll);
    dock->setTitleBarWidget(titleBar);

    auto *panel = new QWidget(dock);
    panel->setObjectName(QStringLiteral("navButtons"));
    auto *col = new QVBoxLayout(panel);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);
    for (const NavButton &b : kNav) {
        auto *btn = new QToolButton(panel);
        const QString name = QString::fromLatin1(b.name);
        btn->setObjectName(name);
        btn->setText(QString::fromUtf8(b.caption));
        btn->setMinimumSize(150, 48);
        // Buttons stretch across the dock's width but keep their height, and the stretch added
        // after the loop keeps them packed at the top.
        btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        btn->setVisible(!b.hidden);
        // The three maps are keyed by the button's object name; openNavigation reads the right and
        // the target from them.
        m_nav.insert(name, btn);
        m_navRight.insert(name, QString::fromLatin1(b.right));
        m_navTarget.insert(name, QString::fromLatin1(b.target));
        connect(btn, &QToolButton::clicked, this, [this, name] { openNavigation(name); });
        col->addWidget(btn);
    }
    col->addStretch(1);
    dock->setWidget(panel);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    // The roll button folds the column of buttons away sideways and back.
    connect(roll, &QToolButton::clicked, this, [panel, roll, titleLabel] {
        // Hiding the panel and the title label leaves only the roll button, so the dock narrows to
        // it; the arrow flips between « and ».
        const bool show = !panel->isVisible();
        panel->setVisible(show);
        titleLabel->setVisible(show);
        roll->setText(show ? QStringLiteral("«") : QStringLiteral("»"));
    });
}

void TFormmain::buildStatusBar()
{
    // Five fixed-width panels. 0 and 2 are captions; 1 and 3 receive the operator and the date
    // from showLogin; 4 is left empty here.
    const int widths[5] = {160, 160, 160, 160, 190};
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setFixedWidth(widths[i]);
        l->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(l);
        m_panels << l;
    }
    m_panels[0]->setText(QStringLiteral("当前操作员："));
    m_panels[0]->setAlignment(Qt::AlignCenter);
    m_panels[2]->setText(QStringLiteral("日期："));
    m_panels[2]->setAlignment(Qt::AlignCenter);
}

void TFormmain::registerWindow(const QString &entryName, Factory factory)
{
    // m_windowOrder keeps the order of first registration; registering a name again replaces its
    // factory without moving its place.
    if (!m_factories.contains(entryName))
        m_windowOrder.append(entryName);
    m_factories.insert(entryName, std::move(factory));
}

void TFormmain::registerModal(const QString &entryName, std::function<void()> run)
{
    // openEntry looks for modals before factories, so a name registered both ways runs its modal.
    m_modals.insert(entryName, std::move(run));
}

QAction *TFormmain::entry(const QString &name) const
{
    return m_entries.value(name);
}

QMenu *TFormmain::group(const QString &name) const
{
    return m_groups.value(name);
}

QToolButton *TFormmain::navButton(const QString &name) const
{
    return m_nav.value(name);
}

QLabel *TFormmain::statusPanel(int index) const
{
    // QList::value gives nullptr for an index outside 0..4.
    return m_panels.value(index);
}

void TFormmain::closeChildren()
{
    for (QMdiSubWindow *w : m_mdi->subWindowList()) {
        w->close();
    }
    // Windows that refuse to close (an unsaved edit kept) stay; the others are gone now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
const char kNoTitleButtons[] = "qhNoTitleButtons";
}

void setNoTitleButtons(QWidget *child)
{
    // addChild reads this property only when it wraps the widget, so it must be set before
    // addChild is called.
    child->setProperty(kNoTitleButtons, true);
}

void TFormmain::addChild(QWidget *w)
{
    // A widget that already has a subwindow is brought forward and maximised instead of being
    // wrapped a second time.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget() == w) {
            sub->showMaximized();
            m_mdi->setActiveSubWindow(sub);
            return;
        }
    QMdiSubWindow *sub = w->property(kNoTitleButtons).toBool()
                             ? m_mdi->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                             : m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(w->windowTitle());
    sub->setWindowIcon(QApplication::windowIcon());
    // When the widget destroys itself, its frame closes too, so no empty subwindow is left behind.
    connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
    // When the last window has gone, the notices still pending come back with their count.
    connect(sub, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &TFormmain::frameEmptied); });
    sub->showMaximized();
    // The frame now holds a window, so this call hides every notice.
    showNotices(false);
}

QWidget *TFormmain::activeChild() const
{
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    // subWindowList is in creation order, so this is the most recently added window's widget,
    // whichever subwindow is active.
    return subs.isEmpty() ? nullptr : subs.last()->widget();
}

QList<QWidget *> TFormmain::children_() const
{
    QList<QWidget *> list;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget())
            list << sub->widget();
    return list;
}

void TFormmain::openEntry(const QString &entryName)
{
    // Exit, help, support and expiry are handled before any registered window. N28 always opens
    // the reminders on tab 0.
    if (entryName == QLatin1String("n22")) {
        close();
        return;
    }
    if (entryName == QLatin1String("N9")) {
        openHelp();
        return;
    }
    if (entryName == QLatin1String("N4")) {
        openSupport();
        return;
    }
    if (entryName == QLatin1String("N28")) {
        openExpiry(0);
        return;
    }
    if (auto it = m_modals.find(entryName); it != m_modals.end()) {
        // Modal and window entries both close the open windows first, so the work area normally
        // holds one window at a time.
        closeChildren();
        (*it)();
        return;
    }
    auto it = m_factories.find(entryName);
    if (it == m_factories.end())
        return; // an entry whose window this build does not have yet
    closeChildren();
    if (QWidget *w = (*it)())
        addChild(w);
}

QWidget *TFormmain::openBeside(const QString &entryName)
{
    // A shown entry that the operator's rights disabled opens nothing, however it is asked for.
    if (QAction *a = entry(entryName); a && a->isVisible() && !a->isEnabled()) {
        prompts().message(QStringLiteral("您没有此操作权限"));
        return nullptr;
    }
    auto it = m_factories.find(entryName);
    if (it == m_factories.end())
        return nullptr;
    QWidget *w = (*it)();
    if (w)
        addChild(w);
    return w;
}

void TFormmain::openNavigation(const QString &buttonName)
{
    const QString right = m_navRight.value(buttonName);
    // For example, nav_N28 has no right, so it always reaches openEntry("N28"). A right naming an
    // entry that does not exist also passes.
    if (!right.isEmpty()) {
        QAction *a = entry(right);
        if (a && !a->isEnabled()) {
            prompts().message(QStringLiteral("您没有此操作权限"));
            return;
        }
    }
    const QString target = m_navTarget.value(buttonName);
    if (!target.isEmpty())
        openEntry(target);
}

void TFormmain::openExpiry(int tab)
{
    // Without an expiry handler nothing happens, and the open windows are left as they are.
    if (!m_expiry)
        return;
    closeChildren();
    // A window that kept itself open (the operator chose to stay) keeps the screen.
    if (!m_mdi->subWindowList().isEmpty())
        return;
    m_expiry(tab);
}

void TFormmain::openHelp()
{
    openOrShowPath(paths::shareDir() + QStringLiteral("操作说明"));
}

void TFormmain::openSupport()
{
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("supportDialog"));
    dlg.setWindowTitle(QStringLiteral("在线帮助"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *text = new QLabel(&dlg);
    text->setObjectName(QStringLiteral("supportText"));
    text->setTextFormat(Qt::RichText);
    text->setText(QStringLiteral(
        "<h3>青禾汽车维修审批单打印软件</h3>"
        "<p>使用中遇到问题，可通过以下方式联系我们：</p>"
        "<ul><li>客服电话：400-800-1234（工作日 9:00-18:00）</li>"
        "<li>服务微信：qinghe-qixiu</li>"
        "<li>电子邮件：support@qinghe-soft.cn</li></ul>"
        "<p>常用操作请先按 F1 查看“操作说明”文件夹中的帮助。</p>"
        "<h4>键盘操作</h4>"
        "<table cellspacing='4'>"
        "<tr><td>Alt+B / D / Q / O / S / H</td><td>打开菜单：基础数据管理、日常管理、数据查询管理、操作员管理、系统维护、在线帮助</td></tr>"
        "<tr><td>Enter</td><td>移到下一个输入框；最后一个输入框执行主按钮</td></tr>"
        "<tr><td>Ctrl+S</td><td>维修管理：保存整张维修单</td></tr>"
        "<tr><td>Ctrl+P</td><td>维修管理：打印预览</td></tr>"
        "<tr><td>Ctrl+N</td><td>维修管理：重填单据（新的维修单）</td></tr>"
        "<tr><td>Ctrl+F</td><td>维修管理：查询；打印预览中：查找</td></tr>"
        "<tr><td>Esc</td><td>关闭窗口（维修管理中没有维修明细时）；关闭对话框和打印预览</td></tr>"
        "<tr><td>PageUp / PageDown / Home / End</td><td>打印预览：翻页</td></tr>"
        "<tr><td>Ctrl++ / Ctrl+-</td><td>打印预览：放大 / 缩小</td></tr>"
        "<tr><td>F1</td><td>软件操作帮助</td></tr>"
        "</table>"));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog is modal; its only button is Close, which rejects it.
    prompts().runModal(&dlg);
}

void TFormmain::applyRights(const QStringList &granted)
{
    // An empty list leaves every entry's enabled state unchanged instead of disabling them all.
    // Otherwise everything is disabled and each granted name is enabled again, with unknown names
    // ignored.
    if (granted.isEmpty())
        return;
    for (QAction *a : std::as_const(m_entries))
        a->setEnabled(false);
    for (const QString &name : granted)
        if (QAction *a = entry(name))
            a->setEnabled(true);
}

void TFormmain::showLogin(const QString &dm, const QDate &date)
{
    // Help and exit are enabled again whatever applyRights did, so the operator can always get
    // help and leave.
    entry(QStringLiteral("N9"))->setEnabled(true);
    entry(QStringLiteral("n22"))->setEnabled(true);
    m_panels[1]->setText(dm);
    m_panels[3]->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
}

void TFormmain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // A failed start sets m_closing, so frameEmptied stays quiet. The exit(1) is queued so that it
    // ends the event loop once the loop is running.
    if (!firstShow()) {
        m_closing = true;
        QTimer::singleShot(0, this, [] { QCoreApplication::exit(1); });
    }
}

bool TFormmain::firstShow()
{
    // Dates are always converted with the pattern yyyy-MM-dd; the locale is Chinese.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QString error;
    // The SQLite file is claimed before it is opened: a second program on the same file (on
    // this PC, or on another through a shared folder) is refused and told about the server.
    const bool onFile = !global || SqlDialect::named(global->db_engine) == &SqlDialect::sqlite();
    if (onFile && dbhouse) {
        QString dir = programDir();
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        const QString file = dir + Tdbhouse::databaseRelativePath();
        // Only an existing file is claimed; when the file is not there yet, the database is opened
        // without a claim.
        if (QFileInfo::exists(file) && !m_fileClaim.claim(file, global ? global->path() : QString(), &error)) {
            prompts().message(error);
            return false;
        }
    }
    if (!dbhouse || !dbhouse->open(programDir(), &error)) {
        // On a server the operator is told what failed and what to correct (the server, the
        // password, the database); the file keeps its one short message.
        m_fileClaim.release();
        prompts().message(onFile ? QStringLiteral("bddata error") : QStringLiteral("bddata error\n\n") + error);
        return false;
    }
    workstations::announce(*dbhouse, {});
    if (global) {
        if (global->strautopath.isEmpty())
            global->strautopath = programDir() + QStringLiteral("backup");
        QString saveError;
        if (!global->save(&saveError))
            prompts().error(saveError);
    }
    setWindowTitle(kTitle);
    if (m_loginAtStart)
        m_timer1->start();
    return true;
}

void TFormmain::onTimer1()
{
    m_timer1->stop();
    // With no login handler the login counts as failed, and the window closes.
    const bool ok = m_login ? m_login() : false;
    if (!ok) {
        close();
        return;
    }
    // Login hooks run in registration order, and only after a successful login, before the expiry
    // announcement is scheduled.
    for (const auto &hook : std::as_const(m_loginHooks))
        hook();
    m_tgb->start();
}

void TFormmain::onTgb()
{
    m_tgb->stop();
    try {
        announceExpiries();
    } catch (const DbError &) {
        // An announcement that fails is simply not shown.
    }
}

void TFormmain::announceExpiries()
{
    // The reminders window's rule for its day field: a setting it would refuse becomes "0".
    int days = 0;
    if (global && (global->str_tqs.trimmed().isEmpty()
                   || !dates::wholeDays(QStringLiteral("提前天数"), global->str_tqs, &days, nullptr))) {
        days = 0;
        global->str_tqs = QStringLiteral("0");
    }
    // Kept so that later refreshes count with the same days as this announcement.
    m_noticeDays = days;
    if (!anyCounter())
        return;
    for (int tab : {0, 1, 2}) {
        const int n = noticeCount(tab, days);
        // Each tab is pending only while its count is positive; a zero count leaves the notice
        // hidden.
        m_noticePending[tab] = n > 0;
        if (n > 0)
            setNoticeCount(tab, n);
    }
    showNotices(true);
}

ExpiryNotice *TFormmain::notice(int tab) const
{
    // Any tab other than 1 or 2 means the insurance notice; noticePending maps tabs the same way.
    return tab == 2 ? m_byNotice : tab == 1 ? m_njNotice : m_bxNotice;
}

int TFormmain::noticeCount(int tab, int days) const
{
    if (tab == 2)
        return m_serviceCount ? m_serviceCount() : 0;
    return m_expiryCount ? m_expiryCount(tab, days) : 0;
}

void TFormmain::setNoticeCount(int tab, int count)
{
    if (tab == 0)
        m_bxNotice->setContent(QStringLiteral("到期提示(有保险到期)"),
                               QStringLiteral("到期提示:有保险到期") + QString::number(count) +
                                   QStringLiteral("条记录未处理请点击进入") + QStringLiteral("\n\n"));
    else if (tab == 1)
        m_njNotice->setContent(QStringLiteral("到期提示(有年检到期)"),
                               QStringLiteral("有年检到期") + QString::number(count) + QStringLiteral("条") +
                                   QStringLiteral("\n\n"));
    else
        m_byNotice->setContent(QStringLiteral("到期提示(有保养到期)"),
                               QString::number(count) + QStringLiteral("辆车保养到期") + QStringLiteral("\n\n"));
}

bool TFormmain::noticePending(int tab) const
{
    return m_noticePending[tab == 1 || tab == 2 ? tab : 0];
}

void TFormmain::showNotices(bool slide)
{
    // Only over the empty work area: a notice never lies over an open window's buttons.
    const bool empty = m_mdi->subWindowList().isEmpty();
    const QRect area = m_mdi->geometry();
    // The inspection notice stacks above the insurance one when both are due.
    int stacked = 0;
    for (int tab : {0, 1, 2}) {
        ExpiryNotice *n = notice(tab);
        // Notices show only over an empty work area. Any open window hides all three, without
        // clearing their pending flags.
        if (!m_noticePending[tab] || !empty) {
            n->hide();
            continue;
        }
        // Only a notice not yet visible slides in; one already shown is just placed again, for
        // example after a resize.
        if (slide && !n->isVisibleTo(this))
            n->slideIn(area, stacked++);
        else
            n->place(area, stacked++);
    }
    m_noticeEsc->setEnabled(stacked > 0);
}

void TFormmain::refreshExpiryNotices()
{
    // Nothing pending means no query at all.
    if (!anyCounter() || (!m_noticePending[0] && !m_noticePending[1] && !m_noticePending[2]))
        return;
    try {
        for (int tab : {0, 1, 2}) {
            if (!m_noticePending[tab])
                continue;
            // Only the pending tabs are counted again; one whose count drops to zero stops being
            // pending.
            const int n = noticeCount(tab, m_noticeDays);
            m_noticePending[tab] = n > 0;
            if (n > 0)
                setNoticeCount(tab, n);
        }
    } catch (const DbError &) {
        // A count that fails leaves the notices as they were.
    }
    showNotices(false);
}

void TFormmain::frameEmptied()
{
    // m_closing keeps the subwindows destroyed during shutdown from starting database counts.
    if (m_closing || !m_mdi->subWindowList().isEmpty())
        return;
    refreshExpiryNotices();
}

bool TFormmain::eventFilter(QObject *watched, QEvent *event)
{
    // The notices are placed again only when one is visible, because showNotices would otherwise
    // re-check all three on every resize.
    if (watched == m_mdi && event->type() == QEvent::Resize)
        for (int tab : {0, 1, 2})
            if (notice(tab)->isVisibleTo(this)) {
                showNotices(false);
                break;
            }
    return QMainWindow::eventFilter(watched, event);
}

void TFormmain::closeEvent(QCloseEvent *e)
{
    // Closing starts with the child windows; if one refuses, the close is ignored and the database
    // stays open.
    closeChildren();
    if (!m_mdi->subWindowList().isEmpty()) {
        // A child window kept itself open (the operator chose to stay); the program stays too.
        e->ignore();
        return;
    }
    m_closing = true;
    m_bxNotice->hide();
    m_njNotice->hide();
    m_byNotice->hide();
    // Read before close(), because after close the database's state no longer tells whether it was
    // open or on a server.
    const bool wasOpen = dbhouse && dbhouse->isOpen();
    const bool onServer = dbhouse && dbhouse->onServer();
    if (dbhouse)
        dbhouse->close();
    if (wasOpen && global && onServer) {
        // A server backup goes to the backup folder, which mkpath creates with any missing
        // parents; a missing handler or an empty path skips it.
        if (m_serverBackup && !global->strautopath.isEmpty() && (QDir(global->strautopath).exists() || QDir().mkpath(global->strautopath)))
            m_serverBackup(global->strautopath, QDateTime::currentDateTime());
    } else if (wasOpen && global) {
        // A file database is copied only after close, so the copy is taken from the file on disk
        // rather than while the database has it open.
        closingBackup(programDir(), global->strautopath, QDateTime::currentDateTime());
    }
    e->accept();
    QMainWindow::closeEvent(e);
    // quit ends the event loop even if other top-level windows remain.
    QCoreApplication::quit();
}

void TFormmain::closingBackup(const QString &programDir, const QString &autoPath, const QDateTime &now)
{
    if (autoPath.isEmpty())
        return;
    QDir dir(autoPath);
    // mkdir creates only the last level, so when a parent folder is missing the backup is skipped.
    if (!dir.exists())
        QDir().mkdir(autoPath);
    if (!dir.exists())
        return;
    const QString source = programDir + Tdbhouse::databaseRelativePath();
    if (!QFileInfo::exists(source))
        return;
    // The hour stamp yyyyMMddHH means a second close within the same hour replaces that hour's
    // copy.
    const QString target = dir.filePath(now.toString(QStringLiteral("yyyyMMddHH")) + QStringLiteral("kqtdemo.mdb"));
    // Copy beside the target first, then replace: an interrupted copy never spoils the last one.
    const QString tmp = target + QStringLiteral(".tmp");
    // A leftover .tmp from an earlier run is removed first, because QFile::copy does not overwrite
    // an existing file.
    QFile::remove(tmp);
    if (!QFile::copy(source, tmp))
        return;
    // QFile::rename does not replace an existing file, so the hour's earlier copy is removed
    // before the rename.
    QFile::remove(target);
    if (!QFile::rename(tmp, target))
        QFile::remove(tmp);
}
