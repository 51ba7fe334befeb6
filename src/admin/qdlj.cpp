// 确定路径 / 自动备份路径选择 (choose folder) — picks the folder a backup is written to.
#include "qdlj.h"

#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace {
// Item data role that holds each entry's real path, apart from the text shown.
constexpr int PathRole = Qt::UserRole;

// The volume a path lies on, as listed in the drive list (the longest matching root).
int driveIndexFor(const QComboBox *drives, const QString &path)
{
    // Stays -1 when no root matches; setFolder then leaves the drive list as it is.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < drives->count(); ++i) {
        QString root = drives->itemData(i, PathRole).toString();
        const QString withSlash = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        // The trailing slash keeps a sibling from matching. With roots "/" and "/home", the path
        // "/home/a" picks "/home" (length 5 beats 1), while "/homework" matches only "/".
        if ((path == root || path.startsWith(withSlash)) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}
} // namespace

TFormqdlj::TFormqdlj(Kind kind, const QString &startFolder, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Manual ? QStringLiteral("Formqdlj") : QStringLiteral("Formqdlj2"));
    setWindowTitle(kind == Kind::Manual ? QStringLiteral("确定路径") : QStringLiteral("自动备份路径选择"));

    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // Drive letters do not exist here: the file-system roots and the mounted volumes.
    QStringList roots;
    // Roots are cleaned so a volume found in both lists is written the same way and
    // removeDuplicates drops the second copy.
    for (const QFileInfo &d : QDir::drives())
        roots << QDir::cleanPath(d.absoluteFilePath());
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid())
            roots << QDir::cleanPath(v.rootPath());
    roots.removeDuplicates();
    for (const QString &r : std::as_const(roots)) {
        const QStorageInfo v(r);
        QString label = r;
        // The display name is added in brackets only when it says more than the path; the item
        // data keeps the bare root.
        if (!v.displayName().isEmpty() && v.displayName() != r)
            label += QStringLiteral("  [") + v.displayName() + QLatin1Char(']');
        DriveComboBox1->addItem(label, r);
    }

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("新建文件夹"), 0);
    BitBtn2 = MakeButton(this, "BitBtn2", QStringLiteral("确定"), 0);

    auto *grid = new QGridLayout;
    grid->addWidget(DriveComboBox1, 0, 0);
    grid->addWidget(Label1, 1, 0, 1, 2);
    grid->addWidget(DirectoryListBox1, 2, 0);
    grid->addWidget(FileListBox1, 2, 1);
    auto *buttons = new QHBoxLayout;
    if (kind == Kind::Auto) {
        auto *note = new QLabel(QStringLiteral("提示：双击左上边的列表可以选择备份路径！"), this);
        note->setStyleSheet(QStringLiteral("color: #a03000;"));
        buttons->addWidget(note);
    }
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(DriveComboBox1, &QComboBox::activated, this, [this] { DriveComboBox1Change(); });
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        setFolder(item->data(PathRole).toString());
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormqdlj::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormqdlj::BitBtn2Click);

    // An empty, missing or non-folder start falls back to the home folder.
    if (!setFolder(startFolder))
        setFolder(QDir::homePath());
}

QString TFormqdlj::errorTitle() const
{
    return QStringLiteral("软件提示");
}

bool TFormqdlj::setFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    QFileInfo fi(folder);
    if (!fi.exists() || !fi.isDir())
        return false;
    // m_dir is kept absolute and cleaned, so driveIndexFor and the ".." entry compare plain paths.
    m_dir = QDir::cleanPath(fi.absoluteFilePath());
    const int drive = driveIndexFor(DriveComboBox1, m_dir);
    if (drive >= 0) {
        DriveComboBox1->setCurrentIndex(drive);
        m_lastDrive = drive;
    }
    refresh();
    return true;
}

void TFormqdlj::refresh()
{
    Label1->setText(QDir::toNativeSeparators(m_dir));
    DirectoryListBox1->clear();
    FileListBox1->clear();
    QDir dir(m_dir);
    // A root gets no ".." entry. Elsewhere ".." carries the cleaned parent path, so a double-click
    // goes up through setFolder like any subfolder.
    if (!dir.isRoot()) {
        auto *up = new QListWidgetItem(QStringLiteral(".."), DirectoryListBox1);
        up->setData(PathRole, QDir::cleanPath(dir.absoluteFilePath(QStringLiteral(".."))));
    }
    for (const QFileInfo &d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(d.fileName(), DirectoryListBox1);
        item->setData(PathRole, d.absoluteFilePath());
    }
    // Files are listed for orientation only; they carry no path and nothing reacts to them.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        new QListWidgetItem(f.fileName(), FileListBox1);
}

namespace {
// Whether a file can really be made in the folder: a probe file is created and removed. Unlike
// the permission bits this also holds for a read-only volume and for an administrator.
bool folderTakesFiles(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // The XXXXXX part becomes random characters, and QTemporaryFile removes the probe when it goes
    // out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".qinghe-probe-XXXXXX")));
    return probe.open();
}
} // namespace

// Runs only when the user picks an entry (activated), not when setFolder changes the index.
void TFormqdlj::DriveComboBox1Change()
{
    const QString root = DriveComboBox1->currentData(PathRole).toString();
    const QStorageInfo v(root);
    QString refusal;
    // A volume that is not ready gets the no-disk message. A ready one that is read-only or
    // refuses the probe gets the message for the dialog's kind.
    if (!v.isValid() || !v.isReady())
        refusal = QStringLiteral("驱动器内没有磁盘!");
    else if (v.isReadOnly() || !folderTakesFiles(root))
        refusal = m_kind == Kind::Manual ? QStringLiteral("光盘是只读的存储器，不能保存!")
                                         : QStringLiteral("软盘不可写，请检查软盘是否写保护!");
    if (!refusal.isEmpty()) {
        // A volume that cannot take the copy is refused; the list goes back to the first root.
        prompts().error(refusal, errorTitle());
        DriveComboBox1->setCurrentIndex(0);
        setFolder(DriveComboBox1->itemData(0, PathRole).toString());
        return;
    }
    setFolder(root);
}

void TFormqdlj::BitBtn1Click()
{
    QString name;
    if (!prompts().input(QStringLiteral("新建文件夹"), QStringLiteral("新文件夹名称："), &name))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return;
    // The new folder is made inside the folder shown and nowhere else.
    if (name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\'))) {
        prompts().error(QStringLiteral("文件夹名称不对！"), errorTitle());
        return;
    }
    QDir dir(m_dir);
    // An existing folder of that name is not an error; it is just selected.
    if (!dir.exists(name) && !dir.mkdir(name)) {
        prompts().error(QStringLiteral("无法建立文件夹：%1").arg(dir.filePath(name)), errorTitle());
        return;
    }
    refresh();
    // After the refresh the row with that name is selected; ".." cannot clash, since that name is
    // refused above.
    for (int i = 0; i < DirectoryListBox1->count(); ++i)
        if (DirectoryListBox1->item(i)->text() == name)
            DirectoryListBox1->setCurrentRow(i);
}

void TFormqdlj::BitBtn2Click()
{
    // The test is repeated at confirm time because double-clicks can reach folders the drive check
    // never saw.
    if (!folderTakesFiles(m_dir)) {
        // The chosen folder cannot take the copy.
        prompts().error(m_kind == Kind::Manual ? QStringLiteral("光盘是只读的存储器，不能保存!")
                                               : QStringLiteral("软盘不可写，请检查软盘是否写保护!"),
                        errorTitle());
        return;
    }
    accept();
}
