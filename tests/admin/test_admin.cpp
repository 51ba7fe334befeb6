// Administration windows through their named controls: operators, rights, backup and restore,
// initialization and the other parameters.
#include "admin/adminops.h"
#include "admin/dialog.h"
#include "admin/login.h"
#include "admin/mmlr1fm.h"
#include "admin/qdlj.h"
#include "admin/qtcs.h"
#include "admin/register.h"
#include "admin/user.h"
#include "admin/xgbl.h"
#include "admin/xggsje.h"
#include "admin/xgxm.h"
#include "admin/xtbf.h"
#include "admin/xtcsh.h"
#include "admin/yhsqgl.h"
#include "bothengines.h"
#include "fileonly.h"
#include "shell/main.h"
#include "shell/password.h"
#include "store/schema.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
// Points the program folder at the fixture's for the life of a test.
struct ProgramDir {
    // The constructor points the program folder at the fixture's folder. The destructor sets it
    // back to an empty string, so a later test does not start with the folder of a fixture that is
    // gone.
    explicit ProgramDir(const Fixture &fx) { TFormmain::setProgramDir(fx.programDir); }
    ~ProgramDir() { TFormmain::setProgramDir(QString()); }
};

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened.
// Comparing this before and after an action proves the live database file was not changed by a
// single byte.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Reads the pd column of the operator with this code as text; the tests use it to check the
// password was hashed and later verified or replaced.
QString storedPassword(Fixture &fx, const QString &dm)
{
    return fx.scalar(QStringLiteral("select pd from userk where dm=:dm"), {{"dm", dm}}).toString();
}

// The operator window once its buttons are offered.
void settle(Tuserfm &w)
{
    // QTRY_VERIFY keeps processing events until BitBtn1 ("add") is enabled or the wait times out;
    // the tests press buttons only after this point.
    QTRY_VERIFY(w.BitBtn1->isEnabled());
}

// Fills only the code, name and number fields; the password is never typed here, because saving
// asks for it in a separate dialog answered by answerPassword.
void typeOperator(Tuserfm &w, const QString &dm, const QString &name, const QString &userid)
{
    w.DBEdit1->setText(dm);
    w.DBEdit2->setText(name);
    w.DBEdit3->setText(userid);
}

// Answers the password dialog of "保存" with text, accepting or cancelling.
void answerPassword(Fixture &fx, const QString &text, bool accept)
{
    // Queues one answer for the next dialog the prompts hook meets. A dialog of another type is
    // rejected untouched, so a test that expected the password dialog sees its handler consumed
    // but nothing written.
    fx.prompts.dialogHandlers.enqueue([text, accept](QDialog *d) {
        auto *dlg = qobject_cast<TPasswordDlg *>(d);
        // qobject_cast yields null for any dialog that is not a TPasswordDlg, and that case is
        // answered as Rejected.
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->Password->setText(text);
        (accept ? dlg->OKBtn : dlg->CancelBtn)->click();
        return dlg->result();
    });
}

// Chooses folder in the folder dialog and presses "确定".
void answerFolder(Fixture &fx, const QString &folder)
{
    // setFolder returning false counts as a refused choice, so the window keeps its earlier
    // folder; otherwise "确定" accepts and the dialog's own result is returned.
    fx.prompts.dialogHandlers.enqueue([folder](QDialog *d) {
        auto *dlg = qobject_cast<TFormqdlj *>(d);
        if (!dlg || !dlg->setFolder(folder))
            return int(QDialog::Rejected);
        dlg->BitBtn2->click();
        return dlg->result();
    });
}

// Matches the internal name kept under Qt::UserRole, such as "m_rccl", not the visible text.
// Returns -1 when absent, and setCurrentRow(-1) leaves no current row.
int listRow(QListWidget *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == name)
            return i;
    return -1;
}

void chooseCode(Tyhsqglfm &w, const QString &dm)
{
    // findText searches the visible combo text; a code not in the list gives -1, which leaves no
    // code chosen.
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(dm));
}

// Ordered by funcename, so the result can be compared with a sorted QStringList regardless of the
// order in which the rows were inserted. A query that fails or finds nothing gives an empty list.
QStringList grantedNames(Fixture &fx, const QString &dm)
{
    QStringList names;
    QSqlQuery q(fx.house->db());
    q.prepare(QStringLiteral("select funcename from yhqxb where loginuser=:u order by funcename"));
    q.bindValue(QStringLiteral(":u"), dm);
    // The result of exec is not checked; a failed query simply yields no rows here.
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Logs in through the real login dialog on the given frame, so the frame applies the operator's
// rights the way it does for a person at the keyboard.
bool loginOn(TFormmain &frame, const QString &code, const QString &pass)
{
    Tloginfm dlg(&frame);
    dlg.Edit1->setText(code);
    dlg.Edit2->setText(pass);
    dlg.BitBtn1->click();
    return dlg.succeeded();
}

// Backs the live database up into folder through the backup window.
void backupThroughWindow(Fixture &fx, const QString &folder)
{
    // RadioButton2 selects backing up to a chosen folder; SpeedButton1 opens the folder dialog
    // that answerFolder has already been queued to answer, and BitBtn1 runs the backup.
    auto *w = new TFormxtbf;
    w->RadioButton2->click();
    answerFolder(fx, folder);
    w->SpeedButton1->click();
    // The window shows the folder in cleanPath form. If this comparison fails, QCOMPARE returns
    // from the helper and the calling test is marked failed.
    QCOMPARE(w->Edit1->text(), QDir::cleanPath(folder));
    w->BitBtn1->click();
    delete w;
}
} // namespace

// Each private slot is one test function, run by QtTest in declaration order, each with a fresh
// Fixture of its own.
class TestAdmin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void menuEntriesOpenWindows();
    void loginCodeRefusesControlCharacters();
    // A slot ending in _data supplies the rows for the slot of the same name without the suffix;
    // QtTest runs that test once per row and QFETCH reads the row's columns.
    void operatorSaveRefusals_data();
    void operatorSaveRefusals();
    void operatorAddedWithHashedPassword();
    void cancelledPasswordWritesNothing();
    void operatorChangeKeepsRights();
    void changeName();
    void changePassword_data();
    void changePassword();
    void deleteOperator();
    void operatorLengthsRefused_data();
    void operatorLengthsRefused();
    void operatorFieldsLimitLength();
    void passwordFieldsRefusePastedText();
    void olderHashReplacedAtLogin_data();
    void olderHashReplacedAtLogin();
    void programHashesAtMeasuredCost();

    void grantAndRevoke();
    void superUserRightsRefused();
    void rightsAppliedAtNextLogin();
    void rightsDoubleClickWithoutLevel();
    void rightsWithTheKeyboardAlone();

    void backupTwiceKeepsOneCopy();
    void backupRefusals();
    void restoreRefusesForeignFile_data();
    void restoreRefusesForeignFile();
    void restoreBringsBackBackup();
    void failedRestoreLeavesLiveDatabase();
    void restoreOnlyForSuperUser();
    void serverDatabaseIsNotCopiedHere();
    void newFolderStaysInsideShownFolder();

    void initializationEmptiesListedTables();
    void initializationReportsFailure_data();
    void initializationReportsFailure();

    void parameterLists();
    void parameterDelete();
    void stockRuleCheckBox();
    void printHeader();
    void ratioAndRepairItemDialogs();
    void parameterWindowHasNoTitleButtons();
};

// initTestCase runs once before the first test function of the class.
void TestAdmin::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

// ------------------------------------------------------------------------------ operators

void TestAdmin::loginCodeRefusesControlCharacters()
{
    // The login dialog needs a frame as its parent; no login happens here, only typing and pasting
    // into the code field.
    Fixture fx;
    TFormmain frame;
    Tloginfm dlg(&frame);
    dlg.Edit1->clear();
    // The clipboard text holds a carriage return and a line feed; the whole paste is refused, so
    // the field stays empty instead of taking part of the text.
    QGuiApplication::clipboard()->setText(QStringLiteral("ab\r\nstradminpd=5555"));
    dlg.Edit1->paste();
    QCOMPARE(dlg.Edit1->text(), QString());
    // Typed letters and pasted Chinese characters are both accepted, and the paste is appended at
    // the cursor: "abc" then "张三" gives "abc张三".
    QTest::keyClicks(dlg.Edit1, QStringLiteral("abc"));
    QGuiApplication::clipboard()->setText(QStringLiteral("张三"));
    dlg.Edit1->paste();
    QCOMPARE(dlg.Edit1->text(), QStringLiteral("abc张三"));
}

void TestAdmin::menuEntriesOpenWindows()
{
    Fixture fx;
    ProgramDir pd(fx);
    TFormmain frame;
    registerAdminWindows(&frame);
    // openEntry opens the window of the named menu entry and sets its global pointer, here
    // Formuser, which must be the active child of the frame.
    frame.openEntry(QStringLiteral("s_xzczy"));
    QVERIFY(Formuser && frame.activeChild() == Formuser);
    QCOMPARE(Formuser->windowTitle(), QStringLiteral("用户管理"));
    frame.openEntry(QStringLiteral("s_czysqgl"));
    // Opening the rights window closes the operator window through deferred deletion; flushing
    // DeferredDelete events makes that deletion run now, so Formuser is already null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Formuser);
    QVERIFY(Formyhsqgl && frame.activeChild() == Formyhsqgl);
    frame.openEntry(QStringLiteral("s_sjbf"));
    QVERIFY(Formxtbf && frame.activeChild() == Formxtbf);
    frame.openEntry(QStringLiteral("s_csh"));
    QVERIFY(Formxtcsh && frame.activeChild() == Formxtcsh);
    frame.openEntry(QStringLiteral("s_qtsz"));
    QVERIFY(Formqtcs && frame.activeChild() == Formqtcs);
    // Five entries were opened but only one child is left, because each opening closed the
    // administration window that was open before it.
    QCOMPARE(frame.children_().size(), 1);
    // "返回" closes the window and clears its variable.
    Formqtcs->BitBtn7->click();
    // "返回" closes the window through deferred deletion, so the events are flushed before its
    // pointer and the child list are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Formqtcs);
    QVERIFY(frame.children_().isEmpty());
}

void TestAdmin::operatorSaveRefusals_data()
{
    QTest::addColumn<QString>("dm");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("userid");
    QTest::addColumn<QString>("message");
    // Each row fills the three fields, saves with a password ready to be given, and expects
    // exactly this message and no new row.
    QTest::newRow("no code") << "" << "王五" << "02" << "请输入用户代号!";
    QTest::newRow("no name") << "wang" << "" << "02" << "请输入用户姓名!";
    QTest::newRow("no number") << "wang" << "王五" << "" << "请输入用户ID号!";
    // The operator number must have exactly two characters: "2" and "002" are both refused with
    // the same message.
    QTest::newRow("number of one") << "wang" << "王五" << "2" << "输入用户ID号长度应为2位!";
    QTest::newRow("number of three") << "wang" << "王五" << "002" << "输入用户ID号长度应为2位!";
    // "01" is the number of the existing admin row, so it is refused as a repeated number.
    QTest::newRow("number taken") << "wang" << "王五" << "01" << "用户ID不能重复！";
    // "ADMIN" clashes with the existing "admin": codes are compared without regard to letter case.
    QTest::newRow("code taken in capitals") << "ADMIN" << "王五" << "02" << "用户重复，请重新输入!";
}

void TestAdmin::operatorSaveRefusals()
{
    QFETCH(QString, dm);
    QFETCH(QString, name);
    QFETCH(QString, userid);
    QFETCH(QString, message);
    Fixture fx;
    Tuserfm w;
    settle(w);
    w.BitBtn1->click();
    QVERIFY(w.BitBtn5->isEnabled());
    typeOperator(w, dm, name, userid);
    answerPassword(fx, QStringLiteral("123"), true);
    w.BitBtn5->click();
    // lastShown is the most recent message; the count of one means only the fixture's admin row is
    // in userk.
    QCOMPARE(fx.prompts.lastShown(), message);
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
    // The password is asked only for a row that can be written.
    QCOMPARE(fx.prompts.dialogHandlers.size(), 1);
    // The queued password answer is still there because the refusal came before the password
    // dialog; clearing it keeps it from answering a dialog in a later step.
    fx.prompts.dialogHandlers.clear();
}

void TestAdmin::operatorAddedWithHashedPassword()
{
    Fixture fx;
    Tuserfm w;
    settle(w);
    w.BitBtn1->click();
    typeOperator(w, QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("02"));
    answerPassword(fx, QStringLiteral("4321"), true);
    // Enter in the operator number saves.
    QTest::keyClick(w.DBEdit3, Qt::Key_Return);
    // Return in the operator number field saves like BitBtn5; the empty handler queue shows the
    // password dialog was shown and answered exactly once.
    QVERIFY(fx.prompts.dialogHandlers.isEmpty());
    QVERIFY(!w.editing());
    QCOMPARE(fx.count(QStringLiteral("userk")), 2);
    const QString pd = storedPassword(fx, QStringLiteral("wang"));
    // The stored text is not the password itself but a hash that password::verify accepts for
    // "4321".
    QVERIFY(pd != QLatin1String("4321"));
    QVERIFY(password::verify(QStringLiteral("4321"), pd));
    // A new operator is written with yfjejx 1 and ckmc "配件仓库", which the window fills in itself
    // since no field for them was typed.
    QCOMPARE(fx.scalar(QStringLiteral("select yfjejx from userk where dm='wang'")).toDouble(), 1.0);
    QCOMPARE(fx.scalar(QStringLiteral("select ckmc from userk where dm='wang'")).toString(), QStringLiteral("配件仓库"));
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("wang"));
    QString message;
    // The new operator can log in with the given password, and the session takes the operator
    // number "02" from the row.
    QCOMPARE(login::check(dbhouse, QStringLiteral("wang"), QStringLiteral("4321"), &message), LoginResult::Succeeded);
    QCOMPARE(session().userid, QStringLiteral("02"));
    // A second operator with the same code, in other letters, is refused.
    w.BitBtn1->click();
    // No password answer is queued for this save: the case-insensitive duplicate code is refused
    // before the password dialog would appear.
    typeOperator(w, QStringLiteral("WANG"), QStringLiteral("王六"), QStringLiteral("03"));
    w.BitBtn5->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("用户重复，请重新输入!"));
    QCOMPARE(fx.count(QStringLiteral("userk")), 2);
}

void TestAdmin::cancelledPasswordWritesNothing()
{
    Fixture fx;
    Tuserfm w;
    settle(w);
    w.BitBtn1->click();
    typeOperator(w, QStringLiteral("wang"), QStringLiteral("王五"), QStringLiteral("02"));
    answerPassword(fx, QStringLiteral("55"), false);
    w.BitBtn5->click();
    QVERIFY(fx.prompts.dialogHandlers.isEmpty());
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
    // The row stays pending for another try.
    QVERIFY(w.editing());
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("wang"));
    // BitBtn4 abandons the pending row; the fields go back to the current stored row, which is
    // "admin".
    w.BitBtn4->click();
    QVERIFY(!w.editing());
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("admin"));
}

void TestAdmin::operatorChangeKeepsRights()
{
    Fixture fx;
    fx.addOperator(QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("03"), QStringLiteral("3"));
    // li gets the group row m_rccl and the entry row s_rccl, which must follow li through the
    // change of code below.
    rights::grantEntry(dbhouse, QStringLiteral("li"), QStringLiteral("m_rccl"), QStringLiteral("s_rccl"));
    Tuserfm w;
    settle(w);
    w.selectCode(QStringLiteral("admin"));
    // BitBtn2 ("modify") on admin is refused with a message and the window does not enter editing.
    w.BitBtn2->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("超级用户不能修改！"));
    QVERIFY(!w.editing());
    w.selectCode(QStringLiteral("li"));
    w.BitBtn2->click();
    QVERIFY(w.editing());
    // The code is changed to li2 and the number to admin's "01"; the repeated number is refused
    // first, and the row stays in editing so only the number needs retyping.
    typeOperator(w, QStringLiteral("li2"), QStringLiteral("李四"), QStringLiteral("01"));
    w.BitBtn5->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("用户ID不能重复！"));
    w.DBEdit3->setText(QStringLiteral("04"));
    answerPassword(fx, QStringLiteral("44"), true);
    w.BitBtn5->click();
    // After the change there is a row for li2 with number 04 and none for li: the change replaces
    // the code rather than adding a row.
    QCOMPARE(fx.count(QStringLiteral("userk"), QStringLiteral("dm='li2' and userid='04'")), 1);
    QCOMPARE(fx.count(QStringLiteral("userk"), QStringLiteral("dm='li'")), 0);
    QVERIFY(password::verify(QStringLiteral("44"), storedPassword(fx, QStringLiteral("li2"))));
    // The rights rows of li now belong to li2, and the password asked during the change is stored
    // as a hash for li2.
    QCOMPARE(grantedNames(fx, QStringLiteral("li2")), (QStringList{"m_rccl", "s_rccl"}));
}

void TestAdmin::changeName()
{
    Fixture fx;
    Tuserfm w;
    settle(w);
    w.selectCode(QStringLiteral("admin"));
    // The handler accepts only a TFormxgxm that shows "admin" in a read-only code field; any other
    // dialog is rejected, which would leave the name unchanged and fail the check below.
    fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *dlg = qobject_cast<TFormxgxm *>(d);
        if (!dlg || dlg->Edit1->text() != QLatin1String("admin") || !dlg->Edit1->isReadOnly())
            return int(QDialog::Rejected);
        dlg->Edit2->setText(QStringLiteral("店长"));
        dlg->BitBtn1->click();
        return dlg->result();
    });
    w.BitBtn8->click();
    // The new name is written to the loginuser column of admin's row and is shown in the window's
    // name field.
    QCOMPARE(fx.scalar(QStringLiteral("select loginuser from userk where dm='admin'")).toString(), QStringLiteral("店长"));
    QCOMPARE(w.DBEdit2->text(), QStringLiteral("店长"));
    // Cancel leaves the name.
    fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        // static_cast is used without a check because the previous handler has already proved this
        // button opens a TFormxgxm; BitBtn2 cancels after typing "别的".
        static_cast<TFormxgxm *>(d)->Edit2->setText(QStringLiteral("别的"));
        static_cast<TFormxgxm *>(d)->BitBtn2->click();
        return d->result();
    });
    w.BitBtn8->click();
    QCOMPARE(fx.scalar(QStringLiteral("select loginuser from userk where dm='admin'")).toString(), QStringLiteral("店长"));
}

void TestAdmin::changePassword_data()
{
    QTest::addColumn<QString>("oldPass");
    QTest::addColumn<QString>("newPass");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("storedAfter");
    // The fixture's admin password is "1". storedAfter is the password that must verify
    // afterwards: "1" for every refused row and "22" for the accepted one.
    QTest::newRow("old wrong") << "9" << "22" << "22" << "原密码输入不对！" << "1";
    QTest::newRow("confirmation differs") << "1" << "22" << "23" << "新密码与确认密码不相符,请重输！" << "1";
    QTest::newRow("old empty") << "" << "22" << "22" << "请重输新密码！" << "1";
    QTest::newRow("new empty") << "1" << "" << "22" << "请输入新确认密码！" << "1";
    QTest::newRow("confirmation empty") << "1" << "22" << "" << "请重输确认密码！" << "1";
    // Old "1", new "22" and confirmation "22" are all correct, so the change succeeds and admin's
    // hash now verifies "22".
    QTest::newRow("changed") << "1" << "22" << "22" << "密码成功更改！" << "22";
}

void TestAdmin::changePassword()
{
    QFETCH(QString, oldPass);
    QFETCH(QString, newPass);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, storedAfter);
    Fixture fx;
    Tuserfm w;
    settle(w);
    w.selectCode(QStringLiteral("admin"));
    fx.prompts.dialogHandlers.enqueue([=](QDialog *d) {
        auto *dlg = qobject_cast<Tmmlr1fm *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->Edit1->setText(oldPass);
        dlg->Edit2->setText(newPass);
        dlg->Edit3->setText(confirm);
        // BitBtn1 either closes the dialog after a change or shows a refusal and leaves the dialog
        // visible.
        dlg->BitBtn1->click();
        // A refused entry keeps the dialog open; the operator then closes it.
        return dlg->isVisible() ? int(QDialog::Rejected) : dlg->result();
    });
    w.BitBtn6->click();
    QCOMPARE(fx.prompts.lastShown(), message);
    const QString pd = storedPassword(fx, QStringLiteral("admin"));
    // Every row, refused or not, finds an Argon2id hash stored for admin, so a refused change
    // leaves the hash in that form and an accepted one writes a new hash of the same kind.
    QVERIFY(pd.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(password::verify(storedAfter, pd));
}

void TestAdmin::deleteOperator()
{
    Fixture fx;
    {
        Tuserfm w;
        settle(w);
        // With only one operator the delete is refused at once; the log holds exactly one
        // information message and no question was asked.
        w.BitBtn3->click();
        QCOMPARE(fx.prompts.log, QStringList{"information|提示|系统至少要有一条用户登录记录!"});
        QCOMPARE(fx.count(QStringLiteral("userk")), 1);
    }
    fx.addOperator(QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("03"), QStringLiteral("3"));
    // A rights row is written directly for li to show below that deleting the operator leaves
    // rights rows in place.
    fx.exec(QStringLiteral("insert into yhqxb values ('li','m_rccl','日常管理')"));
    Tuserfm w;
    settle(w);
    w.selectCode(QStringLiteral("admin"));
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn3->click();
    // Deleting admin is refused with its own message, distinct from the minimum-one message.
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("超级用户，不能删除!"));
    w.selectCode(QStringLiteral("li"));
    fx.prompts.questionAnswers.enqueue(false);
    w.BitBtn3->click();
    // Answering No to the question leaves both rows; the last message shown is the question text
    // itself.
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您确定要删除该记录吗？!"));
    QCOMPARE(fx.count(QStringLiteral("userk")), 2);
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn3->click();
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
    QCOMPARE(fx.count(QStringLiteral("userk"), QStringLiteral("dm='li'")), 0);
    // After li's row is deleted, li's rights row in yhqxb is still there: the delete touches userk
    // only.
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li'")), 1);
    // Only "admin" is left now, and the last operator stays even when it is not admin.
    fx.addOperator(QStringLiteral("zhao"), QStringLiteral("赵"), QStringLiteral("05"), QStringLiteral("5"));
    // admin is removed with SQL so that zhao is the only operator; the minimum-one refusal then
    // applies to a code other than admin.
    fx.exec(QStringLiteral("delete from userk where dm='admin'"));
    Tuserfm w2;
    settle(w2);
    w2.BitBtn3->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("系统至少要有一条用户登录记录!"));
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
}

// --------------------------------------------------------------------------------- rights

// The code and name columns hold 7 and 10 characters; passwords are up to 7 digits. The
// operation refuses anything longer (or a password with other characters) and writes nothing.
void TestAdmin::operatorLengthsRefused_data()
{
    QTest::addColumn<QString>("dm");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("code of 8") << "abcdefgh" << "王五" << "123" << "用户代号最长为7个字符！";
    QTest::newRow("code of 12") << "abcdefghijkl" << "王五" << "123" << "用户代号最长为7个字符！";
    QTest::newRow("name of 11") << "wang" << "王五王五王五王五王五王" << "123" << "用户姓名最长为10个字符！";
    QTest::newRow("password with letters") << "wang" << "王五" << "12ab" << "密码为数字，且最长为7位";
    QTest::newRow("password of 8") << "wang" << "王五" << "12345678" << "密码为数字，且最长为7位";
    // Exactly 7, 10 and 7 characters are accepted: the empty message means save threw nothing and
    // a second row was written.
    QTest::newRow("longest accepted") << "abcdefg" << "王五王五王五王五王五" << "1234567" << "";
}

void TestAdmin::operatorLengthsRefused()
{
    QFETCH(QString, dm);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    Fixture fx;
    QString error;
    try {
        // The operation is called directly, below the window, so its own length and digit checks
        // are tested without the field limits in the way; a refusal arrives as a thrown DbError.
        operators::save(fx.house, {}, dm, name, QStringLiteral("02"), password);
    } catch (const DbError &e) {
        error = e.message();
    }
    QCOMPARE(error, message);
    // Two rows on success (admin and the new one), one on any refusal.
    QCOMPARE(fx.count(QStringLiteral("userk")), message.isEmpty() ? 2 : 1);
    // A new name goes through the same rule.
    error.clear();
    try {
        operators::rename(fx.house, QStringLiteral("admin"), name);
    } catch (const DbError &e) {
        error = e.message();
    }
    // rename checks only the name, so a row refused for its code or password can still rename
    // admin when its name has at most kNameMax characters.
    QCOMPARE(error.isEmpty(), name.size() <= operators::kNameMax);
}

void TestAdmin::operatorFieldsLimitLength()
{
    Fixture fx;
    Tuserfm w;
    settle(w);
    w.BitBtn1->click();
    // The fields' maximum lengths cut typed and inserted text: twelve letters become "abcdefg" and
    // fourteen Chinese characters become the first ten.
    QTest::keyClicks(w.DBEdit1, QStringLiteral("abcdefghijkl"));
    w.DBEdit2->insert(QStringLiteral("王五王五王五王五王五王五王五"));
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("abcdefg"));
    QCOMPARE(w.DBEdit2->text(), QStringLiteral("王五王五王五王五王五"));
    // Text set past the field's limit (as a paste would) is refused by the save.
    w.DBEdit1->setMaxLength(32767);
    // Raising the limit to QLineEdit's largest value lets text longer than seven characters into
    // the field, so the save itself must refuse it; no password dialog is reached and no row is
    // written.
    w.DBEdit1->setText(QStringLiteral("abcdefghijkl"));
    w.DBEdit3->setText(QStringLiteral("02"));
    w.BitBtn5->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("用户代号最长为7个字符！"));
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
}

// Pasted text reaches a field without key presses; the password fields still take digits only.
// A stored hash of an older kind (PBKDF2) or of another Argon2id cost still lets its operator
// in, and that login replaces it by a hash at the current cost; a wrong password is refused and
// leaves the hash as it was.
void TestAdmin::olderHashReplacedAtLogin_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("replaced");
    // A PBKDF2 hash with 1000 iterations, the older kind, which a successful login must replace.
    QTest::newRow("PBKDF2") << password::hash(QStringLiteral("1234567"), 1000) << true;
    // An Argon2id hash with a cost other than the current one must also be replaced at login.
    QTest::newRow("Argon2id of another cost") << password::hash(QStringLiteral("1234567"), password::Cost{2, 16}) << true;
    // A hash already at the test cost must be kept as it is after a successful login.
    QTest::newRow("Argon2id of the current cost") << password::hash(QStringLiteral("1234567"), kTestPasswordCost) << false;
}

void TestAdmin::olderHashReplacedAtLogin()
{
    QFETCH(QString, stored);
    QFETCH(bool, replaced);
    Fixture fx;
    fx.exec(QStringLiteral("update userk set pd=:pd where dm='admin'"), {{"pd", stored}});
    QString message;
    // A wrong password fails with the standard message and the stored hash is untouched, so a hash
    // is replaced only after its password has been proved.
    QCOMPARE(login::check(fx.house, QStringLiteral("admin"), QStringLiteral("7654321"), &message), LoginResult::Failed);
    QCOMPARE(message, QStringLiteral("口令错误!,请核对后重新输入！"));
    QCOMPARE(storedPassword(fx, QStringLiteral("admin")), stored);

    // The code is given in capitals; login matches it to "admin" regardless of case.
    QCOMPARE(login::check(fx.house, QStringLiteral("ADMIN"), QStringLiteral("1234567"), &message), LoginResult::Succeeded);
    const QString now = storedPassword(fx, QStringLiteral("admin"));
    // The stored text changes only for the first two rows; for the third, needsRehash is false and
    // the same string stays.
    QCOMPARE(now != stored, replaced);
    // The prefix is the Argon2id format with version 19, 8 KiB of memory, one pass and one lane:
    // the lowered cost used in tests.
    QVERIFY2(now.startsWith(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$")), qPrintable(now));
    QVERIFY(!password::needsRehash(now));
    QCOMPARE(login::check(fx.house, QStringLiteral("admin"), QStringLiteral("1234567"), &message), LoginResult::Succeeded);
    QCOMPARE(login::check(fx.house, QStringLiteral("admin"), QStringLiteral("7654321"), &message), LoginResult::Failed);
    // A later wrong password leaves the replaced hash exactly as it was.
    QCOMPARE(storedPassword(fx, QStringLiteral("admin")), now);
}

// The program itself (not a test, which lowers the cost) hashes at the cost bench_password
// measured: 3 passes over 64 MiB of Argon2id. The delivered database it creates proves it.
void TestAdmin::programHashesAtMeasuredCost()
{
    // The tool is found relative to the folder named by QH_PROGRAM_DIR; the test fails with the
    // path in its message when no executable is there.
    const QString initdb = QDir(qEnvironmentVariable("QH_PROGRAM_DIR")).filePath(QStringLiteral("../tools/qinghe-initdb"));
    QVERIFY2(QFileInfo(initdb).isExecutable(), qPrintable(initdb));
    QTemporaryDir dir;
    QProcess p;
    p.start(initdb, {dir.path()});
    // The sixty-second limit leaves time for hashing at the full cost while the tool creates the
    // database.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QString name = QStringLiteral("initdb-made");
    QString pd;
    {
        // A separately named connection reads the created file without disturbing any other
        // connection; q and db leave scope before removeDatabase, which Qt needs so the connection
        // is no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath(QStringLiteral("dat/kqtdemo.mdb")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select pd from userk where dm='admin'")) && q.next());
        pd = q.value(0).toString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // m=65536 KiB is 64 MiB and t=3 is three passes, the cost described above.
    QVERIFY2(pd.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=3,p=1$")), qPrintable(pd));
    // Checked with the cost the hash carries, whatever the cost of new hashes in this process.
    QVERIFY(password::verify(QStringLiteral("1"), pd));
    QVERIFY(!password::verify(QStringLiteral("2"), pd));
}

void TestAdmin::passwordFieldsRefusePastedText()
{
    Fixture fx;
    TPasswordDlg dlg;
    Tmmlr1fm change;
    // The password dialog's field and the old and new password fields of the change dialog.
    // insert() adds text the way a paste does, with no key presses; "12ab" is refused whole, not
    // cut to "12".
    for (QLineEdit *e : {dlg.Password, change.Edit1, change.Edit2}) {
        e->insert(QStringLiteral("12ab"));
        QCOMPARE(e->text(), QString());
        e->insert(QStringLiteral("4321"));
        QCOMPARE(e->text(), QStringLiteral("4321"));
    }
}

void TestAdmin::grantAndRevoke()
{
    Fixture fx;
    fx.addOperator(QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("03"), QStringLiteral("3"));
    // Counts the entries listed under the group m_rccl; more than three makes the group grant
    // below clearly different from a single row.
    const int scdRccl = fx.count(QStringLiteral("scd"), QStringLiteral("ownerename='m_rccl'"));
    QVERIFY(scdRccl > 3);
    Tyhsqglfm w;
    // With no list entered yet, grant, revoke and revoke-all are all disabled.
    QVERIFY(!w.BitBtn1->isEnabled());
    QVERIFY(!w.BitBtn2->isEnabled());
    QVERIFY(!w.BitBtn3->isEnabled());
    // Without a code nothing is done.
    w.BitBtn4->click();
    // BitBtn4 grants everything, but with no code chosen it only shows a message and writes
    // nothing.
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("代号不能为空！"));
    QCOMPARE(fx.count(QStringLiteral("yhqxb")), 0);

    chooseCode(w, QStringLiteral("li"));
    // Choosing a code fills Edit1 with that operator's name.
    QCOMPARE(w.Edit1->text(), QStringLiteral("李四"));
    // A group: its row and a row per entry.
    w.ListBox1->setCurrentRow(listRow(w.ListBox1, QStringLiteral("m_rccl")));
    // ListEnter(1) makes the group list the active one: grant is enabled, revoke is not.
    w.ListEnter(1);
    QVERIFY(w.BitBtn1->isEnabled());
    QVERIFY(!w.BitBtn2->isEnabled());
    w.BitBtn1->click();
    // A group grant writes one row for the group and one per entry: with, say, 5 entries under
    // m_rccl, li gets 6 rows and the granted list shows 6 items.
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li'")), 1 + scdRccl);
    QCOMPARE(w.ListBox3->count(), 1 + scdRccl);
    // One entry, granted twice, gives one row (plus its group row).
    w.ListBox1->setCurrentRow(listRow(w.ListBox1, QStringLiteral("m_sjtj")));
    // N14 is chosen under the group m_sjtj; it is then granted by the button and again by a double
    // click in the entry list.
    w.ListBox2->setCurrentRow(listRow(w.ListBox2, QStringLiteral("N14")));
    w.ListEnter(2);
    w.BitBtn1->click();
    w.ListDblClick(2);
    // The second grant adds no row, the group row m_sjtj is written once, and s_sjtj is not
    // granted, because only the chosen entry is.
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='N14'")), 1);
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='m_sjtj'")), 1);
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='s_sjtj'")), 0);
    // Revoke one.
    w.ListEnter(3);
    // Entering the granted list swaps the buttons: revoke is enabled and grant is disabled.
    QVERIFY(w.BitBtn2->isEnabled());
    QVERIFY(!w.BitBtn1->isEnabled());
    w.ListBox3->setCurrentRow(listRow(w.ListBox3, QStringLiteral("s_rccl")));
    w.BitBtn2->click();
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='s_rccl'")), 0);
    // li had 1 + scdRccl rows, plus m_sjtj and N14, which makes scdRccl + 3; revoking s_rccl
    // leaves scdRccl + 2.
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li'")), scdRccl + 2);
    QCOMPARE(listRow(w.ListBox3, QStringLiteral("s_rccl")), -1);
    // Revoke all.
    w.BitBtn3->click();
    // BitBtn3 revokes every right of li, reports success and empties the granted list.
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("用户权限删除成功！"));
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li'")), 0);
    QCOMPARE(w.ListBox3->count(), 0);
    // Grant all: every group and every entry, once.
    w.ListEnter(1);
    // Grant-all pressed twice still gives one row per group in fcd and per entry in scd; nothing
    // is duplicated.
    w.BitBtn4->click();
    w.BitBtn4->click();
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li'")),
             fx.count(QStringLiteral("fcd")) + fx.count(QStringLiteral("scd")));
    // A double click with no group to grant is refused.
    fx.exec(QStringLiteral("delete from fcd"));
    // With fcd emptied, a new window has no groups; a double click on the group list is refused
    // with an error and writes no row.
    Tyhsqglfm empty;
    chooseCode(empty, QStringLiteral("li"));
    const int before = fx.count(QStringLiteral("yhqxb"));
    empty.ListDblClick(1);
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("error|提示|没有选择权限等级，操作无效!"));
    QCOMPARE(fx.count(QStringLiteral("yhqxb")), before);
}

// Double clicks with the mouse in the group and entry lists: one that finds no group to grant
// (empty list, beside the items) says so; one on a group grants it.
void TestAdmin::rightsDoubleClickWithoutLevel()
{
    Fixture fx;
    fx.addOperator(QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("03"), QStringLiteral("3"));
    Tyhsqglfm w;
    // The window is shown and exposed so that mouse positions fall on real item rectangles in the
    // viewports.
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    chooseCode(w, QStringLiteral("li"));
    const QString refused = QStringLiteral("error|提示|没有选择权限等级，操作无效!");
    // No group chosen: the entry list is empty.
    QCOMPARE(w.ListBox2->count(), 0);
    // Without a group chosen the entry list is empty, so the click at (20, 20) hits no item and is
    // refused.
    QTest::mouseDClick(w.ListBox2->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // QList::value returns an empty string on an empty log, where last() would not be allowed, so
    // an absent message fails the comparison.
    QCOMPARE(fx.prompts.log.value(fx.prompts.log.size() - 1), refused);
    // Below the last group, where no item is.
    fx.prompts.clearShown();
    // Checks that at least ten pixels lie free below the last group, so the click at bottom + 8 is
    // on the viewport but beside every item.
    const QRect last = w.ListBox1->visualItemRect(w.ListBox1->item(w.ListBox1->count() - 1));
    QVERIFY(last.bottom() + 10 < w.ListBox1->viewport()->height());
    QTest::mouseDClick(w.ListBox1->viewport(), Qt::LeftButton, {}, QPoint(10, last.bottom() + 8));
    QCOMPARE(fx.prompts.log.value(fx.prompts.log.size() - 1), refused);
    QCOMPARE(fx.count(QStringLiteral("yhqxb")), 0);
    // On a group: granted.
    const int row = listRow(w.ListBox1, QStringLiteral("m_sjtj"));
    // A double click at the centre of m_sjtj's rectangle grants that group.
    QTest::mouseDClick(w.ListBox1->viewport(), Qt::LeftButton, {}, w.ListBox1->visualItemRect(w.ListBox1->item(row)).center());
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='m_sjtj'")), 1);
    // With no groups at all.
    fx.exec(QStringLiteral("delete from fcd"));
    // A new window is needed after emptying fcd, since the group list is filled when the window is
    // made.
    Tyhsqglfm empty;
    empty.resize(900, 600);
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    chooseCode(empty, QStringLiteral("li"));
    fx.prompts.clearShown();
    QTest::mouseDClick(empty.ListBox1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(fx.prompts.log.value(fx.prompts.log.size() - 1), refused);
}

// Enter grants the chosen group or entry, Enter or Delete on a granted row revokes it, and Tab
// walks the window in reading order.
void TestAdmin::rightsWithTheKeyboardAlone()
{
    Fixture fx;
    fx.addOperator(QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("03"), QStringLiteral("3"));
    Tyhsqglfm w;
    w.show();
    w.activateWindow();
    // Key presses and focus moves need the window to be active, so the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    chooseCode(w, QStringLiteral("li"));
    w.ComboBox1->setFocus();
    // Tab from the code box moves focus to the group list.
    QTest::keyClick(w.ComboBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.ListBox1);
    w.ListBox1->setCurrentRow(listRow(w.ListBox1, QStringLiteral("m_sjtj")));
    // Return on the chosen group grants it; Enter from the keypad on the entry list below grants
    // N14 in the same way.
    QTest::keyClick(w.ListBox1, Qt::Key_Return);
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='m_sjtj'")), 1);
    QTest::keyClick(w.ListBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.ListBox2);
    w.ListBox2->setCurrentRow(listRow(w.ListBox2, QStringLiteral("N14")));
    QTest::keyClick(w.ListBox2, Qt::Key_Enter);
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='N14'")), 1);
    w.ListBox3->setFocus();
    w.ListBox3->setCurrentRow(listRow(w.ListBox3, QStringLiteral("N14")));
    // Delete on a granted row revokes it.
    QTest::keyClick(w.ListBox3, Qt::Key_Delete);
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li' and funcename='N14'")), 0);
    // The buttons follow the lists; Enter on the focused "全部撤消" presses it.
    w.BitBtn3->setFocus();
    // Focus on BitBtn3 ("全部撤消") and Return presses it, revoking every right of li.
    QTest::keyClick(w.BitBtn3, Qt::Key_Return);
    QCOMPARE(fx.count(QStringLiteral("yhqxb"), QStringLiteral("loginuser='li'")), 0);
}

void TestAdmin::superUserRightsRefused()
{
    Fixture fx;
    Tyhsqglfm w;
    chooseCode(w, QStringLiteral("admin"));
    w.ListBox1->setCurrentRow(listRow(w.ListBox1, QStringLiteral("m_rccl")));
    w.ListEnter(1);
    w.BitBtn1->click();
    // Granting to admin is refused with a message and writes no rows.
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("超级用户不能修改"));
    QCOMPARE(fx.count(QStringLiteral("yhqxb")), 0);
    // A rights row for admin is written with SQL; choosing li and then admin again reloads the
    // granted list, which now shows that one row.
    fx.exec(QStringLiteral("insert into yhqxb values ('admin','s_rccl','维修管理')"));
    chooseCode(w, QStringLiteral("li"));
    chooseCode(w, QStringLiteral("admin"));
    QCOMPARE(w.ListBox3->count(), 1);
    w.ListEnter(3);
    w.ListBox3->setCurrentRow(0);
    fx.prompts.clearShown();
    w.BitBtn2->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("超级用户不能修改"));
    w.BitBtn3->click();
    // After clearShown, exactly two messages were shown: revoke-one and revoke-all were each
    // refused once, and the row is still there.
    QCOMPARE(fx.prompts.shown, (QStringList{"超级用户不能修改", "超级用户不能修改"}));
    QCOMPARE(fx.count(QStringLiteral("yhqxb")), 1);
}

void TestAdmin::rightsAppliedAtNextLogin()
{
    Fixture fx;
    fx.addOperator(QStringLiteral("zhao"), QStringLiteral("赵"), QStringLiteral("05"), QStringLiteral("5"));
    Tyhsqglfm w;
    chooseCode(w, QStringLiteral("zhao"));
    w.ListBox1->setCurrentRow(listRow(w.ListBox1, QStringLiteral("m_rccl")));
    w.ListBox2->setCurrentRow(listRow(w.ListBox2, QStringLiteral("s_rccl")));
    w.ListEnter(2);
    w.BitBtn1->click();
    // Granting the entry s_rccl also writes its group row m_rccl.
    QCOMPARE(grantedNames(fx, QStringLiteral("zhao")), (QStringList{"m_rccl", "s_rccl"}));
    {
        TFormmain frame;
        // The password "5" is the fourth value given to addOperator for zhao.
        QVERIFY(loginOn(frame, QStringLiteral("zhao"), QStringLiteral("5")));
        QVERIFY(frame.entry(QStringLiteral("s_rccl"))->isEnabled());
        QVERIFY(!frame.entry(QStringLiteral("s_czysqgl"))->isEnabled());
        QVERIFY(!frame.entry(QStringLiteral("N13"))->isEnabled());
        // The granted entry is enabled and the entries not granted are disabled, but N9 stays
        // enabled, so not every entry depends on the rights rows.
        QVERIFY(frame.entry(QStringLiteral("N9"))->isEnabled());
    }
    // Only the group row left: every entry is disabled at the next login.
    w.ListEnter(3);
    // Revoking s_rccl leaves only the group row m_rccl for zhao.
    w.ListBox3->setCurrentRow(listRow(w.ListBox3, QStringLiteral("s_rccl")));
    w.BitBtn2->click();
    QCOMPARE(grantedNames(fx, QStringLiteral("zhao")), QStringList{"m_rccl"});
    {
        TFormmain frame;
        QVERIFY(loginOn(frame, QStringLiteral("zhao"), QStringLiteral("5")));
        for (const char *name : {"s_rccl", "N13", "N30", "s_khzlgl", "s_qtsz", "s_xzczy", "s_czysqgl", "s_sjbf", "s_csh"})
            QVERIFY2(!frame.entry(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(frame.entry(QStringLiteral("N9"))->isEnabled());
        // With only a group row, each listed entry is disabled, while N9 and n22 stay enabled.
        QVERIFY(frame.entry(QStringLiteral("n22"))->isEnabled());
        fx.prompts.clearShown();
        // Reaching the entry through navigation is refused too, with a message instead of a
        // window.
        frame.openNavigation(QStringLiteral("nav_s_rccl"));
        QCOMPARE(fx.prompts.lastShown(), QStringLiteral("您没有此操作权限"));
    }
    // Without rows everything is enabled again.
    w.ListEnter(3);
    w.ListBox3->setCurrentRow(0);
    // Revoking the last row leaves yhqxb empty, and with no rows at all zhao's next login has
    // nothing disabled.
    w.BitBtn2->click();
    QCOMPARE(fx.count(QStringLiteral("yhqxb")), 0);
    {
        TFormmain frame;
        QVERIFY(loginOn(frame, QStringLiteral("zhao"), QStringLiteral("5")));
        QVERIFY(frame.entry(QStringLiteral("s_czysqgl"))->isEnabled());
        QVERIFY(frame.entry(QStringLiteral("N13"))->isEnabled());
    }
}

// --------------------------------------------------------------------------------- backup

void TestAdmin::backupTwiceKeepsOneCopy()
{
    QH_FILE_BACKUP_ONLY();
    Fixture fx;
    ProgramDir pd(fx);
    // The program folder ends with a separator, so plain concatenation gives a folder inside it;
    // its name has Chinese characters and a space.
    const QString folder = fx.programDir + QStringLiteral("外部 备份");
    QVERIFY(QDir().mkpath(folder));
    backupThroughWindow(fx, folder);
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据备份完毕"));
    QVERIFY(fx.house->isOpen());
    // A row added between the two backups must be found in the copy, which proves the second
    // backup overwrote the first.
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('第二次')"));
    backupThroughWindow(fx, folder);
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据备份完毕"));
    // Both backups wrote the same file name, so the folder holds one file only.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"kqtdemo.mdb"});
    const QString copy = folder + QStringLiteral("/kqtdemo.mdb");
    QVERIFY(backup::isProgramDatabase(copy));
    {
        // A separately named connection opens the copy; the query and the connection leave scope
        // before removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copycheck"));
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select count(*) from wx_khmcb where khmc='第二次'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copycheck"));
    // The default folder is the program's backup folder.
    TFormxtbf w;
    // Without a choice the folder is the program's backup folder, shown disabled and read-only.
    QCOMPARE(w.Edit1->text(), fx.programDir + QStringLiteral("backup"));
    QVERIFY(!w.Edit1->isEnabled());
    QVERIFY(w.Edit1->isReadOnly());
    // BitBtn1 with the default folder writes the copy there.
    w.BitBtn1->click();
    QVERIFY(QFile::exists(fx.programDir + QStringLiteral("backup/kqtdemo.mdb")));
}

void TestAdmin::backupRefusals()
{
    QH_FILE_BACKUP_ONLY();
    Fixture fx;
    ProgramDir pd(fx);
    TFormxtbf w;
    // RadioButton3 selects restoring, so there is no backup folder and BitBtn1 asks for one.
    w.RadioButton3->click();
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("请您先选择备份路径！"));
    w.RadioButton2->click();
    // The dat folder holds the live database, so backing up into it is refused and dat still holds
    // only that file.
    answerFolder(fx, fx.programDir + QStringLiteral("dat"));
    w.SpeedButton1->click();
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("备份路径不对，不能备份！"));
    QCOMPARE(QDir(fx.programDir + QStringLiteral("dat")).entryList(QDir::Files), QStringList{"kqtdemo.mdb"});
    // A folder that cannot be written is refused in the folder dialog.
    QString locked = fx.programDir + QStringLiteral("只读");
    QVERIFY(QDir().mkpath(locked));
    // The folder is left readable and enterable by its owner but not writable.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFile probe(locked + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        // An administrator writes through permission bits; /proc takes no files from anyone.
        probe.close();
        probe.remove();
        locked = QStringLiteral("/proc");
    }
    // After the refused folder the window keeps the folder it showed before.
    const QString before = w.Edit1->text();
    answerFolder(fx, locked);
    w.SpeedButton1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("光盘是只读的存储器，不能保存!"));
    QCOMPARE(w.Edit1->text(), before);
    // Write permission is given back to the original folder, not to locked, which may now be
    // /proc.
    QFile::setPermissions(fx.programDir + QStringLiteral("只读"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestAdmin::restoreRefusesForeignFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("other sqlite database") << "sqlite";
    QTest::newRow("truncated copy") << "truncated";
}

void TestAdmin::restoreRefusesForeignFile()
{
    QH_FILE_BACKUP_ONLY();
    QFETCH(QString, kind);
    Fixture fx;
    ProgramDir pd(fx);
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('现有数据')"));
    const QString file = fx.programDir + QStringLiteral("别的.mdb");
    // "sqlite" makes a real SQLite file with a userk table; the other kinds open an ordinary file,
    // which "empty" leaves with no bytes.
    if (kind == QLatin1String("sqlite")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("create table userk (dm TEXT)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("text"))
            f.write("这不是数据库\n");
        if (kind == QLatin1String("truncated")) {
            QFile live(fx.databaseFile);
            QVERIFY(live.open(QIODevice::ReadOnly));
            // "truncated" gets the first half of the live database's bytes.
            f.write(live.read(live.size() / 2));
        }
    }
    // The hash taken before restoring must match after the refusal, so the live file is proved
    // untouched.
    const QByteArray before = fileHash(fx.databaseFile);
    TFormxtbf w;
    w.RadioButton3->click();
    // fileAnswers answers the file dialog opened by SpeedButton2, and Edit2 must then show the
    // chosen file.
    fx.prompts.fileAnswers.enqueue(file);
    w.SpeedButton2->click();
    QCOMPARE(w.Edit2->text(), file);
    // Yes to the question, so the refusal comes from checking the file rather than from the
    // operator.
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn2->click();
    // startsWith is used because the message may carry more text after this sentence.
    QVERIFY2(fx.prompts.lastShown().startsWith(QStringLiteral("所选文件不是本程序的数据库，不能恢复！")),
             qPrintable(fx.prompts.lastShown()));
    QCOMPARE(fileHash(fx.databaseFile), before);
    QVERIFY(fx.house->isOpen());
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='现有数据'")), 1);
}

void TestAdmin::restoreBringsBackBackup()
{
    QH_FILE_BACKUP_ONLY();
    Fixture fx;
    ProgramDir pd(fx);
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('备份时的客户')"));
    const QString folder = fx.programDir + QStringLiteral("存档");
    QVERIFY(QDir().mkpath(folder));
    // The backup holds the first customer; the live data is then changed so that a restore can be
    // told apart from doing nothing.
    backupThroughWindow(fx, folder);
    fx.exec(QStringLiteral("delete from wx_khmcb"));
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('后来的客户')"));

    TFormxtbf w;
    // Refusals first: no choice, No to the question, a missing file, the live file.
    w.BitBtn2->click();
    // With neither choice made, restoring asks for the source path first.
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("请您先选择需恢复的源数据路径！"));
    w.RadioButton3->click();
    w.Edit2->setText(folder + QStringLiteral("/kqtdemo.mdb"));
    // Answering No stops after the question, which is the last entry of the log.
    fx.prompts.questionAnswers.enqueue(false);
    w.BitBtn2->click();
    QCOMPARE(fx.prompts.log.last(),
             QStringLiteral("question|提示|您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"));
    w.Edit2->setText(folder + QStringLiteral("/没有.mdb"));
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn2->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("以前备份的路径或文件找不到,不能恢复！"));
    // The live database file itself is refused as a source, and the later customer is still there.
    w.Edit2->setText(fx.databaseFile);
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn2->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("以前备份的路径或文件不对，不能备份！"));
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='后来的客户'")), 1);

    w.Edit2->setText(folder + QStringLiteral("/kqtdemo.mdb"));
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn2->click();
    QVERIFY2(fx.prompts.lastShown().startsWith(QStringLiteral("数据已经恢复!")), qPrintable(fx.prompts.lastShown()));
    QVERIFY(fx.house->isOpen());
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='备份时的客户'")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='后来的客户'")), 0);
    // The replaced database is kept in the backup folder, nothing is left beside the live file.
    const QStringList kept = QDir(fx.programDir + QStringLiteral("backup")).entryList({"恢复前*kqtdemo.mdb"}, QDir::Files);
    // The replaced database is kept under a name that matches "恢复前*kqtdemo.mdb" in the backup
    // folder, exactly one of them, and it is a valid program database.
    QCOMPARE(kept.size(), 1);
    QVERIFY(backup::isProgramDatabase(fx.programDir + QStringLiteral("backup/") + kept.first()));
    // The dat folder holds only the live file, with no temporary files left beside it.
    QCOMPARE(QDir(fx.programDir + QStringLiteral("dat")).entryList(QDir::Files), QStringList{"kqtdemo.mdb"});
}

void TestAdmin::failedRestoreLeavesLiveDatabase()
{
    QH_FILE_BACKUP_ONLY();
    Fixture fx;
    ProgramDir pd(fx);
    const QString folder = fx.programDir + QStringLiteral("存档");
    QVERIFY(QDir().mkpath(folder));
    backupThroughWindow(fx, folder);
    fx.exec(QStringLiteral("insert into wx_khmcb (khmc) values ('现有数据')"));
    // The safety copy cannot be made: a file stands where the backup folder should be.
    QFile blocker(fx.programDir + QStringLiteral("backup"));
    // Any backup folder is removed first, so that a plain file named "backup" can take its place.
    QVERIFY(!QFileInfo::exists(blocker.fileName()) || QDir(blocker.fileName()).removeRecursively());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The hash is taken after the row was added, so the comparison below proves the failed restore
    // changed nothing.
    const QByteArray before = fileHash(fx.databaseFile);
    TFormxtbf w;
    w.RadioButton3->click();
    w.Edit2->setText(folder + QStringLiteral("/kqtdemo.mdb"));
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn2->click();
    QVERIFY2(fx.prompts.lastShown().startsWith(QStringLiteral("数据恢复出错，原有数据没有改动！")),
             qPrintable(fx.prompts.lastShown()));
    // The message says nothing was changed, and the unchanged hash and the still-present row prove
    // it.
    QCOMPARE(fileHash(fx.databaseFile), before);
    QVERIFY(fx.house->isOpen());
    QCOMPARE(fx.count(QStringLiteral("wx_khmcb"), QStringLiteral("khmc='现有数据'")), 1);
    QCOMPARE(QDir(fx.programDir + QStringLiteral("dat")).entryList(QDir::Files), QStringList{"kqtdemo.mdb"});
}

// On a server the backup window writes the server's own dump (pg_dump) into the chosen folder,
// never a copy of a file; the file copy itself refuses a server session, which stays open.
void TestAdmin::serverDatabaseIsNotCopiedHere()
{
    if (!Fixture::onServer())
        QSKIP("a database on a server only");
    Fixture fx;
    ProgramDir pd(fx);
    const QString folder = fx.programDir + QStringLiteral("外部 备份");
    QVERIFY(QDir().mkpath(folder));
    TFormxtbf w;
    w.RadioButton2->click();
    answerFolder(fx, folder);
    w.SpeedButton1->click();
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据备份完毕"));
    const QStringList written = QDir(folder).entryList(QDir::Files);
    // On a server the folder receives one dump file named after the database, not a copy of a
    // database file.
    QCOMPARE(written, QStringList{fx.settings->db_name + QStringLiteral(".dump")});
    QString error;
    // The file copy refuses a server session with the text from serverRefusal.
    QVERIFY(!backup::backupTo(fx.house, fx.programDir, folder, &error));
    QCOMPARE(error, backup::serverRefusal(fx.house));
    QVERIFY(fx.house->isOpen());
    // The session still answers queries after the refusal.
    QCOMPARE(fx.count(QStringLiteral("userk")), 1);
}

void TestAdmin::restoreOnlyForSuperUser()
{
    Fixture fx;
    ProgramDir pd(fx);
    fx.addOperator(QStringLiteral("li"), QStringLiteral("李四"), QStringLiteral("03"), QStringLiteral("3"));
    // li is an operator without super-user rights.
    fx.loginAs(QStringLiteral("li"));
    TFormxtbf w;
    // All four restore controls are hidden for li.
    for (QWidget *c : std::initializer_list<QWidget *>{w.BitBtn2, w.RadioButton3, w.Edit2, w.SpeedButton2})
        QVERIFY(c->isHidden());
    const QByteArray before = fileHash(fx.databaseFile);
    // Even with the controls set in code and a Yes ready, BitBtn2 shows nothing and does not ask
    // the question.
    w.RadioButton3->setChecked(true);
    w.Edit2->setText(fx.programDir + QStringLiteral("x.mdb"));
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn2->click();
    QVERIFY(fx.prompts.shown.isEmpty());
    QCOMPARE(fileHash(fx.databaseFile), before);
    QCOMPARE(fx.prompts.questionAnswers.size(), 1); // the question never came
    fx.prompts.questionAnswers.clear();
    // The code in capitals logs in as admin, and then the restore button is shown.
    fx.loginAs(QStringLiteral("ADMIN"));
    TFormxtbf w2;
    QVERIFY(!w2.BitBtn2->isHidden());
}

void TestAdmin::newFolderStaysInsideShownFolder()
{
    Fixture fx;
    const QString base = fx.programDir + QStringLiteral("选择");
    QVERIFY(QDir().mkpath(base));
    TFormqdlj dlg(TFormqdlj::Kind::Auto, base);
    // folder() gives the starting folder in cleanPath form.
    QCOMPARE(dlg.folder(), QDir::cleanPath(base));
    QVERIFY(dlg.DriveComboBox1->count() >= 1);
    // inputAnswers answers the name prompt of BitBtn1 ("new folder"); "新的" is created inside the
    // shown folder.
    fx.prompts.inputAnswers.enqueue(QStringLiteral("新的"));
    dlg.BitBtn1->click();
    QVERIFY(QFileInfo(base + QStringLiteral("/新的")).isDir());
    // A name that climbs out with ".." is refused and nothing is created beside the program
    // folder.
    fx.prompts.inputAnswers.enqueue(QStringLiteral("../外面"));
    dlg.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("文件夹名称不对！"));
    QVERIFY(!QFileInfo::exists(fx.programDir + QStringLiteral("外面")));
    // Double-clicking a folder opens it; "确定" takes the folder shown.
    QListWidgetItem *sub = dlg.DirectoryListBox1->findItems(QStringLiteral("新的"), Qt::MatchExactly).value(0);
    QVERIFY(sub);
    // The signal is emitted directly, as a double click would; the dialog then shows the
    // subfolder.
    emit dlg.DirectoryListBox1->itemDoubleClicked(sub);
    QCOMPARE(dlg.folder(), base + QStringLiteral("/新的"));

    // The automatic backup folder goes to strautopath and the settings file.
    ProgramDir pd(fx);
    // The program folder is set only from here, so the dialog above started from base.
    TFormxtbf w;
    QCOMPARE(w.Edit3->text(), fx.programDir + QStringLiteral("backup"));
    answerFolder(fx, base + QStringLiteral("/新的"));
    // BitBtn4 chooses the automatic backup folder: Edit3, strautopath in the global settings and
    // the settings file all take the new folder.
    w.BitBtn4->click();
    QCOMPARE(w.Edit3->text(), base + QStringLiteral("/新的"));
    QCOMPARE(global->strautopath, base + QStringLiteral("/新的"));
    // A settings object read again from the file proves the folder was written there, not only
    // kept in memory.
    TGlobal reread(fx.iniFile);
    QCOMPARE(reread.strautopath, base + QStringLiteral("/新的"));
}

// ------------------------------------------------------------------------- initialization

namespace {
// The twenty tables initialization must empty; every other table of the schema must keep its rows.
const QStringList kEmptied = {"jf_dhmxb", "jf_ckmxb", "cl_yjjlb", "cl_bxdqb", "cl_njdqb", "cl_bxjlb", "jf_khzlb", "wx_bydqb",
                              "jf_xhgmb", "x_zyb",    "y_hkb",    "y_rkhzb",  "wx_bzmcb", "wx_khwxb", "wx_pjckb",
                              "wx_gsmxb", "wx_zmb",   "wx_wxxmb", "wx_khmcb", "wx_hzb"};

// One row in every table that has none.
void fillEveryTable(Fixture &fx)
{
    // Every table gets one row if it has none, so that emptying can be told apart from tables that
    // were empty from the start.
    for (const QString &t : schema::tableNames()) {
        if (fx.count(t) > 0)
            continue;
        QSqlQuery q(fx.house->db());
        // "default values" gives a row using only column defaults; QVERIFY2 names the table whose
        // insert failed and returns from the helper.
        QVERIFY2(q.exec(QStringLiteral("insert into %1 default values").arg(t)), qPrintable(t));
    }
}
} // namespace

void TestAdmin::initializationEmptiesListedTables()
{
    Fixture fx;
    fillEveryTable(fx);
    // Each listed name must be a table of the schema, so a misspelt name cannot pass the emptiness
    // check without meaning anything.
    for (const QString &t : kEmptied)
        QVERIFY2(schema::tableNames().contains(t), qPrintable(t));
    TFormxtcsh w;
    // Answering No to the question leaves every table with its row.
    fx.prompts.questionAnswers.enqueue(false);
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要初始化吗？"));
    for (const QString &t : schema::tableNames())
        QVERIFY2(fx.count(t) > 0, qPrintable(t));
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据清除成功！"));
    for (const QString &t : schema::tableNames()) {
        if (kEmptied.contains(t))
            QVERIFY2(fx.count(t) == 0, qPrintable(t));
        else
            QVERIFY2(fx.count(t) > 0, qPrintable(t));
    }
    // An empty database initializes too.
    TFormxtcsh again;
    // Tables already emptied are initialized again with the same success message.
    fx.prompts.questionAnswers.enqueue(true);
    again.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("数据清除成功！"));
}

void TestAdmin::initializationReportsFailure_data()
{
    QTest::addColumn<QString>("locked");
    QTest::addColumn<bool>("succeeds");
    // The third group fails at wx_khwxb: that group is rolled back, the first two stay done.
    QTest::newRow("third group") << "wx_khwxb" << false;
    // The second group's failures are passed over: its other tables and the third group are
    // emptied all the same (on PostgreSQL too, where a failure would spoil the transaction).
    QTest::newRow("second group") << "y_hkb" << true;
}

void TestAdmin::initializationReportsFailure()
{
    QFETCH(QString, locked);
    QFETCH(bool, succeeds);
    Fixture fx;
    fillEveryTable(fx);
    // This is expected to make deleting from the locked table fail with the text "单据被锁定".
    plantFailure(fx, QStringLiteral("keep_rows"), locked, QStringLiteral("delete"), {}, QStringLiteral("单据被锁定"));
    TFormxtcsh w;
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn1->click();
    // The success message appears only for the second-group row; for the third-group row the
    // failure text is the last message.
    QCOMPARE(fx.prompts.shown.contains(QStringLiteral("数据清除成功！")), succeeds);
    QCOMPARE(fx.prompts.lastShown().contains(QStringLiteral("单据被锁定")), !succeeds);
    // jf_dhmxb, x_zyb and y_rkhzb are emptied in both rows; y_hkb keeps its row only when it is
    // the locked table.
    QCOMPARE(fx.count(QStringLiteral("jf_dhmxb")), 0);
    QCOMPARE(fx.count(QStringLiteral("x_zyb")), 0);
    QCOMPARE(fx.count(QStringLiteral("y_rkhzb")), 0);
    QCOMPARE(fx.count(QStringLiteral("y_hkb")) > 0, locked == QLatin1String("y_hkb"));
    // The third group's tables keep their rows only on failure: wx_bzmcb, which comes before
    // wx_khwxb, is restored too, showing the whole group was rolled back.
    for (const char *third : {"wx_bzmcb", "wx_khwxb", "wx_hzb"})
        QVERIFY2((fx.count(QString::fromLatin1(third)) > 0) == !succeeds, third);
}

// ------------------------------------------------------------------------------ parameters

void TestAdmin::parameterLists()
{
    Fixture fx;
    TFormqtcs w;
    const int categories = fx.count(QStringLiteral("wx_lbb"));
    // The category grid shows one row per row of wx_lbb.
    QCOMPARE(w.DBGrid3->model()->rowCount(), categories);

    // Empty fields are refused.
    const QList<QPair<QPushButton *, QString>> empty = {{w.BitBtn1, "备注名称不能为空！"},
                                                        {w.BitBtn3, "班组名称不能为空！"},
                                                        {w.BitBtn5, "维修类别不能为空！"},
                                                        {w.BitBtn8, "领料人不能为空！"}};
    // Each save button with its field empty shows its own message and saves nothing.
    for (const auto &e : empty) {
        e.first->click();
        QCOMPARE(fx.prompts.lastShown(), e.second);
    }

    // Repair category: stored once however often it is saved; the field is cleared.
    w.Edit3->setText(QStringLiteral("轮胎更换"));
    // Saving a category clears the field; the same category saved again is not stored twice, and
    // the grid gains exactly one row.
    w.BitBtn5->click();
    QVERIFY(w.Edit3->text().isEmpty());
    w.Edit3->setText(QStringLiteral("轮胎更换"));
    w.BitBtn5->click();
    QCOMPARE(fx.count(QStringLiteral("wx_lbb"), QStringLiteral("wxlb='轮胎更换'")), 1);
    QCOMPARE(w.DBGrid3->model()->rowCount(), categories + 1);

    // Person: every save is a row.
    w.Edit4->setText(QStringLiteral("小张"));
    // People are stored once per save: "小张" saved twice gives two rows.
    w.BitBtn8->click();
    w.Edit4->setText(QStringLiteral("小张"));
    w.BitBtn8->click();
    QCOMPARE(fx.count(QStringLiteral("x_llr"), QStringLiteral("llr='小张'")), 2);

    // Remark: a duplicate is refused; the field keeps its text; pinyin initials stored.
    w.Edit1->setText(QStringLiteral("质保三月"));
    // A remark keeps its text after saving, so the second click is a duplicate and is refused.
    w.BitBtn1->click();
    QCOMPARE(w.Edit1->text(), QStringLiteral("质保三月"));
    w.BitBtn1->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("存在相同帐目名称，不能再保存！"));
    QCOMPARE(fx.count(QStringLiteral("wx_zmb"), QStringLiteral("zmlb='质保三月'")), 1);
    // The pinyin initials of 质保三月 are stored as "zbsy".
    QCOMPARE(fx.scalar(QStringLiteral("select pyzjh from wx_zmb where zmlb='质保三月'")).toString(), QStringLiteral("zbsy"));

    // Team: a duplicate is refused; a new one gets ratio 0.
    w.Edit2->setText(QStringLiteral("机修组"));
    // "机修组" is already in the fixture's data, so it is refused; "洗车组" is new, saved with ratio 0,
    // and the field is cleared.
    w.BitBtn3->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("存在相同班组名称，不能再保存！"));
    QCOMPARE(fx.count(QStringLiteral("wx_bzmcb"), QStringLiteral("bzmc='机修组'")), 1);
    w.Edit2->setText(QStringLiteral("洗车组"));
    w.BitBtn3->click();
    QVERIFY(w.Edit2->text().isEmpty());
    QCOMPARE(fx.scalar(QStringLiteral("select tcbl from wx_bzmcb where bzmc='洗车组'")).toDouble(), 0.0);
}

void TestAdmin::parameterDelete()
{
    Fixture fx;
    TFormqtcs w;
    const int people = fx.count(QStringLiteral("x_llr"));
    QVERIFY(people > 0);
    // The first person row is selected; No to the question keeps the count, Yes removes one row
    // from the table and from the grid.
    w.DBGrid4->selectRow(0);
    fx.prompts.questionAnswers.enqueue(false);
    w.BitBtn9->click();
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要删除你选择的这条记录吗？"));
    QCOMPARE(fx.count(QStringLiteral("x_llr")), people);
    fx.prompts.questionAnswers.enqueue(true);
    w.BitBtn9->click();
    QCOMPARE(fx.count(QStringLiteral("x_llr")), people - 1);
    QCOMPARE(w.DBGrid4->model()->rowCount(), people - 1);
    // Remarks: an empty grid does nothing.
    fx.exec(QStringLiteral("delete from wx_zmb"));
    // With the remarks emptied, a new window's remark grid has no rows, and BitBtn2 shows nothing
    // at all, not even a question.
    TFormqtcs w2;
    fx.prompts.clearShown();
    w2.BitBtn2->click();
    QVERIFY(fx.prompts.log.isEmpty());
}

void TestAdmin::stockRuleCheckBox()
{
    Fixture fx;
    // "?" is neither "是" nor "否"; opening the window shows the box checked and turns the setting
    // into "是".
    fx.settings->strsffk = QStringLiteral("?");
    TFormqtcs w;
    QVERIFY(w.CheckBox1->isChecked());
    QCOMPARE(fx.settings->strsffk, QStringLiteral("是"));
    // Unchecking writes "否" to x_csb, to the settings in memory and to the settings file.
    w.CheckBox1->click();
    QCOMPARE(fx.scalar(QStringLiteral("select sffk from x_csb")).toString(), QStringLiteral("否"));
    QCOMPARE(fx.settings->strsffk, QStringLiteral("否"));
    QCOMPARE(TGlobal(fx.iniFile).strsffk, QStringLiteral("否"));
    TFormqtcs reopened;
    // A window opened again reads "否" and shows the box unchecked; checking it writes "是" back.
    QVERIFY(!reopened.CheckBox1->isChecked());
    reopened.CheckBox1->click();
    QCOMPARE(fx.scalar(QStringLiteral("select sffk from x_csb")).toString(), QStringLiteral("是"));
    QCOMPARE(TGlobal(fx.iniFile).strsffk, QStringLiteral("是"));
}

void TestAdmin::printHeader()
{
    Fixture fx;
    fx.settings->strjbt = QStringLiteral("旧标题");
    TFormqtcs w;
    // Edit5 starts with the title from the settings.
    QCOMPARE(w.Edit5->text(), QStringLiteral("旧标题"));
    w.Edit5->setText(QStringLiteral("青禾汽修厂"));
    w.Edit6->setText(QStringLiteral("城东路 8 号"));
    // An empty third field is saved as an empty string, not skipped.
    w.Edit7->setText(QString());
    w.BitBtn10->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("设置成功！"));
    TGlobal reread(fx.iniFile);
    QCOMPARE(reread.strjbt, QStringLiteral("青禾汽修厂"));
    QCOMPARE(reread.strjdz, QStringLiteral("城东路 8 号"));
    QCOMPARE(reread.strjdh, QString());
}

void TestAdmin::ratioAndRepairItemDialogs()
{
    Fixture fx;
    fx.exec(QStringLiteral("insert into wx_wxxmb (wxmc, dj, pyzjh) values ('换机油', 80, 'hjy')"));
    TFormqtcs w;
    // These controls are hidden, yet click() still drives them, so their dialogs are tested though
    // the window does not show them.
    QVERIFY(w.BitBtn13->isHidden());
    QVERIFY(w.GroupBox7->isHidden());
    // The team name is read from column 1 of the first grid row, to find that team's row after the
    // change.
    const QString team = w.DBGrid2->model()->index(0, 1).data().toString();
    w.DBGrid2->selectRow(0);
    fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *dlg = qobject_cast<TFormxgbl *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->Edit1->clear();
        // Typing "1a2.5-" leaves "12.5" in the field, since the letter and the minus are not
        // taken; the ratio is then stored as 12.5.
        QTest::keyClicks(dlg->Edit1, QStringLiteral("1a2.5-"));
        dlg->BitBtn1->click();
        return dlg->result();
    });
    w.BitBtn13->click();
    QCOMPARE(fx.scalar(QStringLiteral("select tcbl from wx_bzmcb where bzmc=:b"), {{"b", team}}).toDouble(), 12.5);

    w.DBGrid5->selectRow(0);
    fx.prompts.dialogHandlers.enqueue([](QDialog *d) {
        auto *dlg = qobject_cast<TFormxggsje *>(d);
        // The dialog opens with the chosen item's name and its price of 80; any other dialog or
        // text is rejected.
        if (!dlg || dlg->Edit5->text() != QStringLiteral("换机油") || dlg->Edit14->text() != QLatin1String("80"))
            return int(QDialog::Rejected);
        dlg->Edit5->setText(QStringLiteral("更换机油"));
        dlg->Edit14->setText(QStringLiteral("95.5"));
        dlg->BitBtn1->click();
        return dlg->result();
    });
    w.BitBtn14->click();
    // The item is changed in place: one row with the new name and price 95.5, and no extra row.
    QCOMPARE(fx.count(QStringLiteral("wx_wxxmb"), QStringLiteral("wxmc='更换机油' and dj=95.5")), 1);
    QCOMPARE(fx.count(QStringLiteral("wx_wxxmb")), 1);
}

// The parameter window is left by "返回" only: its frame in the main window has no title-bar
// buttons, while other windows keep theirs.
void TestAdmin::parameterWindowHasNoTitleButtons()
{
    Fixture fx;
    ProgramDir pd(fx);
    TFormmain frame;
    registerAdminWindows(&frame);
    // Finds the main window's frame around a given window, or null when none holds it.
    const auto frameOf = [&frame](QWidget *w) -> QMdiSubWindow * {
        for (QMdiSubWindow *sub : frame.mdiArea()->subWindowList())
            if (sub->widget() == w)
                return sub;
        return nullptr;
    };
    const Qt::WindowFlags buttons = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    frame.openEntry(QStringLiteral("s_xzczy"));
    QVERIFY(frameOf(Formuser));
    // The operator window's frame keeps at least one of the three title-bar buttons.
    QVERIFY(frameOf(Formuser)->windowFlags() & buttons);
    frame.openEntry(QStringLiteral("s_qtsz"));
    QVERIFY(frameOf(Formqtcs));
    // The parameter window's frame has none of the three buttons.
    QCOMPARE(frameOf(Formqtcs)->windowFlags() & buttons, Qt::WindowFlags());
}

// QTEST_MAIN makes main with an application object; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestAdmin)
#include "test_admin.moc"
