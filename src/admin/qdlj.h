// 确定路径 / 自动备份路径选择 (choose folder) — TFormqdlj: drive, folder and file lists.
#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class TFormqdlj : public QDialog {
    Q_OBJECT
public:
    // Manual: "确定路径" for the backup folder; Auto: "自动备份路径选择" for the closing copy.
    enum class Kind { Manual, Auto };
    TFormqdlj(Kind kind, const QString &startFolder, QWidget *parent = nullptr);

    // The folder shown; the chosen one once the dialog was accepted.
    QString folder() const { return m_dir; }
    // Shows folder (its drive chosen in the drive list); false when it does not exist.
    bool setFolder(const QString &folder);

    QComboBox *DriveComboBox1;
    QLabel *Label1;                 // the folder shown
    QListWidget *DirectoryListBox1; // ".." and the subfolders
    QListWidget *FileListBox1;
    QPushButton *BitBtn1;           // 新建文件夹
    QPushButton *BitBtn2;           // 确定

    void DriveComboBox1Change();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    void refresh();
    QString errorTitle() const;
    Kind m_kind;
    QString m_dir;
    int m_lastDrive = 0;
};
