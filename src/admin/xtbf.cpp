// 数据备份与恢复 (data backup and restore) — copies the database to a folder, restores it from
// a copy (super user only) and sets the folder of the copy made when the program closes.
#include "xtbf.h"

#include "adminops.h"
#include "qdlj.h"

#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/main.h"
#include "shell/prompts.h"
#include "shell/session.h"
#include "shell/tglobal.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Does nothing when global is null; a failed save is reported through prompts().error and not
// returned, so callers carry on as if it succeeded.
void saveSettings()
{
    if (!global)
        return;
    QString error;
    if (!global->save(&error))
        prompts().error(error);
}
} // namespace

TFormxtbf::TFormxtbf(QWidget *parent) : QWidget(parent)
{
    // Closing deletes the widget, so the close() calls after a finished backup or restore end its
    // life.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Formxtbf"));
    setWindowTitle(QStringLiteral("数据备份与恢复"));

    RadioButton1 = new QRadioButton(QStringLiteral("备份到系统默认路径"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("备份到指定路径"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3 = new QRadioButton(QStringLiteral("数据恢复时需选择的源数据路径"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The folder comes from the folder dialog only: typed text never names where to write.
    Edit1->setReadOnly(true);
    SpeedButton1 = MakeButton(this, "SpeedButton1", QStringLiteral("..."), 36);
    // Unlike Edit1 and Edit3, the restore file field is editable, so a typed path is used as it
    // stands.
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SpeedButton2 = MakeButton(this, "SpeedButton2", QStringLiteral("..."), 36);
    GroupBox2 = new QGroupBox(QStringLiteral("自动备份目录设置(退出软件时，会自动备份到指定的目录下)"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Edit3 = new QLineEdit(GroupBox2);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    BitBtn4 = MakeButton(GroupBox2, "BitBtn4", QStringLiteral("选择备份目录"), 110);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("备份"), 90);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("恢复"), 90);
    BitBtn3 = MakeButton(this, "BitBtn3", QStringLiteral("返回"), 90);

    auto *box = new QGroupBox(QStringLiteral("数据备份与恢复"), this);
    auto *g = new QGridLayout(box);
    g->addWidget(RadioButton1, 0, 0, 1, 3);
    g->addWidget(RadioButton2, 1, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("路径:"), box), 2, 0);
    g->addWidget(Edit1, 2, 1);
    g->addWidget(SpeedButton1, 2, 2);
    g->addWidget(RadioButton3, 3, 0, 1, 3);
    g->addWidget(Edit2, 4, 1);
    g->addWidget(SpeedButton2, 4, 2);
    g->setColumnStretch(1, 1);
    auto *ag = new QHBoxLayout(GroupBox2);
    ag->addWidget(new QLabel(QStringLiteral("自动备份目录"), GroupBox2));
    ag->addWidget(Edit3, 1);
    ag->addWidget(BitBtn4);
    auto *buttons = ButtonRow({BitBtn1, BitBtn2, BitBtn3});
    auto *column = new QVBoxLayout;
    column->addWidget(box);
    column->addWidget(GroupBox2);
    column->addLayout(buttons);
    column->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    auto *holder = new QWidget(this);
    holder->setLayout(column);
    // The width is clamped to 560–760, and the 1:3:1 stretches keep the holder centred in a wider
    // window.
    holder->setMaximumWidth(760);
    holder->setMinimumWidth(560);
    layout->addStretch(1);
    layout->addWidget(holder, 3);
    layout->addStretch(1);

    // All three buttons share one handler, which reads the state of every button rather than the
    // sender.
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, &TFormxtbf::RadioButtonClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormxtbf::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormxtbf::SpeedButton2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxtbf::BitBtn4Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxtbf::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxtbf::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);

    // setChecked does not emit clicked, so RadioButtonClick is called by hand at the end to bring
    // the enabled states in line.
    Edit1->setText(defaultFolder());
    RadioButton1->setChecked(true);
    // Only the super user restores.
    const bool super = session().isSuperUser();
    // For other users the restore button and fields are hidden, so only the two backup choices can
    // be checked; BitBtn2Click checks the right again.
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtn2, RadioButton3, Edit2, SpeedButton2})
        w->setVisible(super);
    // An empty auto-backup folder is replaced by the default and saved straight away, so the
    // settings hold a folder once this window has opened with global set and the save has
    // succeeded.
    if (global) {
        if (global->strautopath.isEmpty())
            global->strautopath = defaultFolder();
        Edit3->setText(global->strautopath);
        saveSettings();
    }
    RadioButtonClick();
}

QString TFormxtbf::defaultFolder() const
{
    // No separator is added here, so the result is a "backup" subfolder only when programDir()
    // ends in one.
    return TFormmain::programDir() + QStringLiteral("backup");
}

// Choosing the default resets Edit1 to the default folder, discarding any folder picked earlier;
// the path field is enabled only for the chosen-path option and the file field only for restore,
// and focus moves to whichever is enabled.
void TFormxtbf::RadioButtonClick()
{
    const bool chosen = RadioButton2->isChecked();
    const bool restore = RadioButton3->isChecked();
    if (RadioButton1->isChecked())
        Edit1->setText(defaultFolder());
    Edit1->setEnabled(chosen);
    SpeedButton1->setEnabled(chosen);
    Edit2->setEnabled(restore);
    SpeedButton2->setEnabled(restore);
    if (chosen)
        Edit1->setFocus();
    else if (restore)
        Edit2->setFocus();
}

void TFormxtbf::SpeedButton1Click()
{
    // The folder dialog starts at Edit1's current folder, and Edit1 changes only when the dialog
    // is accepted.
    TFormqdlj dlg(TFormqdlj::Kind::Manual, Edit1->text(), this);
    if (prompts().runModal(&dlg) == QDialog::Accepted)
        Edit1->setText(dlg.folder());
}

void TFormxtbf::SpeedButton2Click()
{
    // The file dialog always starts in the default backup folder, not at Edit2's text; a cancel
    // returns an empty string and leaves Edit2 as it was.
    const QString file = prompts().openFile(QStringLiteral("数据恢复"),
                                            QStringLiteral("数据库文件 (*.mdb);;mdb文件 (*.mdb)"), defaultFolder());
    if (!file.isEmpty())
        Edit2->setText(file);
}

void TFormxtbf::BitBtn4Click()
{
    // Unlike the backup path, an accepted auto-backup folder is written to the settings and saved
    // at once, as well as again on close.
    TFormqdlj dlg(TFormqdlj::Kind::Auto, Edit3->text(), this);
    if (prompts().runModal(&dlg) != QDialog::Accepted)
        return;
    Edit3->setText(dlg.folder());
    if (global) {
        global->strautopath = dlg.folder();
        saveSettings();
    }
}

void TFormxtbf::BitBtn1Click()
{
    // The server check comes before any path checks; a non-empty string is the refusal text that
    // is shown.
    if (const QString refusal = backup::serverRefusal(dbhouse); !refusal.isEmpty()) {
        prompts().information(refusal, QStringLiteral("提示"));
        return;
    }
    // With the restore option checked, no backup folder is in force, so the backup is refused.
    if (RadioButton3->isChecked()) {
        prompts().message(QStringLiteral("请您先选择备份路径！"));
        return;
    }
    const QString folder = Edit1->text().trimmed();
    // QDir::mkdir creates only the last level, so for D:/a/b with no D:/a the folder stays missing
    // and the "path does not exist" message follows.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        prompts().information(QStringLiteral("路径不存在，不能备份！"), QStringLiteral("提示"));
        return;
    }
    const QString programDir = TFormmain::programDir();
    // The live-folder test runs only after the folder is known to exist.
    if (backup::isLiveFolder(programDir, folder)) {
        prompts().information(QStringLiteral("备份路径不对，不能备份！"), QStringLiteral("提示"));
        return;
    }
    QString error;
    // The backup error text follows the fixed message on a new line; the window stays open after
    // any failure.
    if (!backup::backupTo(dbhouse, programDir, folder, &error)) {
        prompts().information(QStringLiteral("数据备份出错，请确定退出了所有应用程序！") + QLatin1Char('\n') + error,
                              QStringLiteral("提示"));
        return;
    }
    prompts().information(QStringLiteral("数据备份完毕"), QStringLiteral("提示"));
    close();
}

void TFormxtbf::BitBtn2Click()
{
    // Repeats the super-user test even though the button is hidden from other users.
    if (!session().isSuperUser())
        return;
    if (const QString refusal = backup::serverRefusal(dbhouse); !refusal.isEmpty()) {
        prompts().information(refusal, QStringLiteral("提示"));
        return;
    }
    const QString file = Edit2->text().trimmed();
    // The choice and file checks come first, then the overwrite question, and only after that the
    // file's existence is tested, so a missing file is reported after the user has confirmed.
    if (!RadioButton3->isChecked() || file.isEmpty()) {
        prompts().message(QStringLiteral("请您先选择需恢复的源数据路径！"));
        return;
    }
    if (!prompts().question(QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"),
                            QStringLiteral("提示")))
        return;
    if (!QFileInfo(file).isFile()) {
        prompts().information(QStringLiteral("以前备份的路径或文件找不到,不能恢复！"), QStringLiteral("提示"));
        return;
    }
    const QString programDir = TFormmain::programDir();
    if (backup::isLiveFile(programDir, file)) {
        prompts().information(QStringLiteral("以前备份的路径或文件不对，不能备份！"), QStringLiteral("提示"));
        return;
    }
    QString why;
    // The reason from backup::isProgramDatabase is shown under the message.
    if (!backup::isProgramDatabase(file, &why)) {
        prompts().information(QStringLiteral("所选文件不是本程序的数据库，不能恢复！") + QLatin1Char('\n') + why,
                              QStringLiteral("提示"));
        return;
    }
    QString safety;
    QString error;
    // restoreFrom fills safety, which is shown with native separators on success; on failure only
    // its error text is shown.
    if (!backup::restoreFrom(dbhouse, programDir, file, defaultFolder(), &safety, &error)) {
        prompts().information(QStringLiteral("数据恢复出错，原有数据没有改动！") + QLatin1Char('\n') + error,
                              QStringLiteral("提示"));
        return;
    }
    prompts().information(QStringLiteral("数据已经恢复!") + QLatin1Char('\n') + QStringLiteral("原有数据已保存为：") +
                              QDir::toNativeSeparators(safety),
                          QStringLiteral("提示"));
    close();
}

void TFormxtbf::closeEvent(QCloseEvent *e)
{
    // Every close, including the one after a finished backup or restore, writes a non-empty Edit3
    // back to the settings.
    if (!Edit3->text().isEmpty() && global) {
        global->strautopath = Edit3->text();
        saveSettings();
    }
    QWidget::closeEvent(e);
}
