// 青禾汽车维修审批单打印软件 — TFormmain: the frame window with navigation panel, main menu,
// status bar, child windows (one at a time), login timer, expiry notices and closing backup.
#pragma once
#include "fileclaim.h"

#include <QAction>
#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QMdiArea;
class QMenu;
class QShortcut;
class QTimer;
class QToolButton;
class ExpiryNotice;

class TFormmain : public QMainWindow {
    Q_OBJECT
public:
    using Factory = std::function<QWidget *()>;

    explicit TFormmain(QWidget *parent = nullptr);
    ~TFormmain() override;

    // Subsystems register what an entry (menu entry or navigation button name) opens.
    // A child factory returns the window (new or the one already open); the frame shows it as a
    // maximized child. A modal entry runs its dialog itself.
    void registerWindow(const QString &entryName, Factory factory);
    void registerModal(const QString &entryName, std::function<void()> run);
    // Entries that open a child window, in registration order (the smoke test and the
    // screenshot tool walk them, so a new window cannot be forgotten).
    QStringList windowEntries() const { return m_windowOrder; }
    // A dialog the screenshot tool renders: its file name and how to make it.
    using DialogMaker = std::function<QWidget *(QWidget *parent)>;
    void registerDialogShot(const QString &name, DialogMaker make) { m_dialogShots.append({name, std::move(make)}); }
    QList<QPair<QString, DialogMaker>> dialogShots() const { return m_dialogShots; }
    // Runs the login dialog; returns true when an operator logged in.
    void setLoginRunner(std::function<bool()> run) { m_login = std::move(run); }
    // Runs after every successful login, once the login dialog has closed (in the order added).
    void addLoginHook(std::function<void()> hook) { m_loginHooks.append(std::move(hook)); }
    // Opens the expiry reminders on tab 0 (insurance), 1 (inspection) or 2 (service) and runs
    // its query.
    void setExpiryOpener(std::function<void(int tab)> open) { m_expiry = std::move(open); }
    // Counts the unhandled reminders of tab 0 (insurance) or 1 (inspection) due within `days`
    // days, as the reminders window lists them; the login announcement shows these counts.
    void setExpiryCounter(std::function<int(int tab, int days)> count) { m_expiryCount = std::move(count); }
    // The closing backup of a database on a server (the server's own tool writes it into the
    // folder, one file per hour); installed by the administration room. The file's copy is the
    // frame's own (closingBackup).
    using ServerBackup = std::function<void(const QString &folder, const QDateTime &now)>;
    void setServerClosingBackup(ServerBackup backup) { m_serverBackup = std::move(backup); }
    // Counts the vehicles with an unhandled service reminder due, as the reminders window's tab 2
    // lists them (each plan reminds with its own lead); announced as "N辆车保养到期".
    void setServiceDueCounter(std::function<int()> count) { m_serviceCount = std::move(count); }

    // Opening a window by menu entry: close every child, then create the target.
    void openEntry(const QString &entryName);
    // Opens the entry's window beside the windows open (the one open already when there is one)
    // and makes it the active one: a list opened on what another window shows. An entry shown
    // in the menu that the operator's rights disabled: "您没有此操作权限" and nothing opens.
    // Returns the window, or nullptr.
    QWidget *openBeside(const QString &entryName);
    // Opening by navigation button: refused with "您没有此操作权限" when its right is disabled.
    void openNavigation(const QString &buttonName);
    void closeChildren();
    // Shows w as a maximized child of the frame.
    void addChild(QWidget *w);
    QWidget *activeChild() const;
    QList<QWidget *> children_() const;

    QAction *entry(const QString &name) const;   // menu entry by its name
    QMenu *group(const QString &name) const;     // main-menu group by its name
    QToolButton *navButton(const QString &name) const;
    QLabel *statusPanel(int index) const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QTimer *timer1() const { return m_timer1; }
    // Off: the first show never starts Timer1, so no login is asked (tools that render the
    // frame log in by themselves). On by default.
    void setLoginAtStart(bool on) { m_loginAtStart = on; }
    QTimer *tgb() const { return m_tgb; }
    ExpiryNotice *insuranceNotice() const { return m_bxNotice; }
    ExpiryNotice *inspectionNotice() const { return m_njNotice; }
    ExpiryNotice *serviceNotice() const { return m_byNotice; }

    // Every menu entry of every group disabled, then the entries named by the operator's granted
    // rights enabled; an operator without rights rows (empty list) keeps everything enabled.
    void applyRights(const QStringList &granted);
    // After a login attempt: help and exit enabled, operator code and date in the status bar.
    void showLogin(const QString &dm, const QDate &date);

    // The first-show step: date format, claim the SQLite file (a file another running program
    // holds is refused with a message naming it), open the database ("bddata error" and the end of the
    // program on failure), fill an empty strautopath, save the settings, start Timer1.
    // Returns false when the database could not be opened.
    bool firstShow();
    // The expiry announcement (tgb's tick): nothing without a counter. A notice with a count
    // stays pending until the operator closes or clicks it, or its count falls to 0; it shows
    // only while no window is open (it never covers a window's buttons) and comes back, counted
    // again, when the last window closes.
    void announceExpiries();
    // Counts the pending notices again with the announcement's days (reminders were handled,
    // changed or deleted) and shows them as they stand now.
    void refreshExpiryNotices();
    bool noticePending(int tab) const;
    // Opens the reminders on a tab: closes the open windows first, but only when an opener is
    // installed (never closes them to open nothing), and opens nothing when one stays open.
    void openExpiry(int tab);
    // The closing copy of the database into strautopath, one file per hour. Errors are ignored.
    static void closingBackup(const QString &programDir, const QString &autoPath, const QDateTime &now);

    // The folder of the data the program writes (dat/, backup/, edited report/ templates): the
    // program's own folder in the portable layout, else the data folder (shell/paths.h).
    static QString programDir();
    // Sets that folder (tests and tools with a program folder of their own); empty: the
    // program's own folder again.
    static void setProgramDir(const QString &dir);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildNavigation();
    void buildStatusBar();
    void onTimer1();
    void onTgb();
    void openHelp();
    void openSupport();
    ExpiryNotice *notice(int tab) const;
    void setNoticeCount(int tab, int count);
    // The count of tab's notice: the expiry counter's (tabs 0, 1) or the service counter's.
    int noticeCount(int tab, int days) const;
    bool anyCounter() const { return m_expiryCount || m_serviceCount; }
    // Shows the pending notices in the work area's corner (sliding in when `slide`), or hides
    // them while a window is open.
    void showNotices(bool slide);
    void frameEmptied();
    QAction *addEntry(QMenu *menu, const QString &name, const QString &caption, bool hidden = false);

    QMdiArea *m_mdi = nullptr;
    QTimer *m_timer1 = nullptr;
    QTimer *m_tgb = nullptr;
    QHash<QString, QAction *> m_entries;
    QHash<QString, QMenu *> m_groups;
    QHash<QString, QToolButton *> m_nav;
    QHash<QString, QString> m_navRight;  // button -> menu entry deciding its right
    QHash<QString, QString> m_navTarget; // button -> entry whose window it opens
    QHash<QString, Factory> m_factories;
    QStringList m_windowOrder;
    QList<QPair<QString, DialogMaker>> m_dialogShots;
    QHash<QString, std::function<void()>> m_modals;
    std::function<bool()> m_login;
    QList<std::function<void()>> m_loginHooks;
    std::function<void(int)> m_expiry;
    std::function<int(int, int)> m_expiryCount;
    ServerBackup m_serverBackup;
    std::function<int()> m_serviceCount;
    QList<QLabel *> m_panels;
    ExpiryNotice *m_bxNotice = nullptr;
    ExpiryNotice *m_njNotice = nullptr;
    ExpiryNotice *m_byNotice = nullptr;
    static constexpr int kNotices = 3; // insurance, inspection, service
    bool m_noticePending[kNotices] = {false, false, false};
    QShortcut *m_noticeEsc = nullptr;
    int m_noticeDays = 0;
    bool m_shown = false;
    bool m_loginAtStart = true;
    // The SQLite file this program works on, claimed at the first show, released when the frame goes.
    DatabaseFileClaim m_fileClaim;
    bool m_closing = false;
};

// Marks a child window whose frame inside the main window shows no title-bar buttons (it is
// left by its own button). Call before the window is opened.
void setNoTitleButtons(QWidget *child);

// The frame window of the run.
extern TFormmain *Formmain;

// One process-wide variable per window class: the factory creates the window when the variable
// is empty and the variable is cleared when the window is destroyed.
template <class T>
void registerChild(TFormmain *frame, const QString &entryName, T *&var)
{
    frame->registerWindow(entryName, [&var]() -> QWidget * {
        if (!var) {
            var = new T;
            QObject::connect(var, &QObject::destroyed, [&var] { var = nullptr; });
        }
        return var;
    });
}
