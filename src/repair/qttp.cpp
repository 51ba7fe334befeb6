// 其它图片管理 — the pictures of one plate: list, add from files, delete, save to a file, preview.
#include "qttp.h"

#include "shell/guard.h"
#include "shell/picker.h"
#include "pictures.h"
#include "tpbj.h"
#include "shell/roomhooks.h"
#include "shell/dbvalues.h"
#include "shell/dbware.h"
#include "shell/listgrid.h"
#include "shell/prompts.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Builds the list, the picture box, the name and path fields and the buttons, then wires them. The
// list is not filled here but in showEvent, because the caller sets the hidden plate field editcp
// after construction and before showing.
TFormqttp::TFormqttp(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("其它图片管理"));
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("图片列表"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The grid shows two columns of the picture slot, plate and picture name, in this order; the
    // column widths set below follow it.
    m_model = new PickerModel({{QStringLiteral("cphm"), QStringLiteral("车牌号")},
                               {QStringLiteral("wjmc"), QStringLiteral("图片名称")}},
                              this);
    // The source is the shared picture slot model, which listPictures refreshes; the proxy does
    // not need to be reset after each listing.
    m_model->setSourceModel(dbhouse->slotModel(pictures::kPictureSlot));
    DBGrid1 = new QTableView(GroupBox1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(0, 44);
    DBGrid1->setColumnWidth(1, 100);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto *listLayout = new QVBoxLayout(GroupBox1);
    listLayout->addWidget(DBGrid1);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(420, 320);
    Image1->setFrameShape(QFrame::StyledPanel);
    Image1->setStyleSheet(QStringLiteral("background: #f4f4f4;"));

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    editcp = new QLineEdit(this);
    editcp->setObjectName(QStringLiteral("editcp"));
    // Kept hidden: its text is the plate that filters the listing and is stored with every new
    // picture.
    editcp->hide();

    btnChoose = MakeButton(this, QStringLiteral("btnChoose"), QStringLiteral("选择图片"), 0);
    btnSave = MakeButton(this, QStringLiteral("btnSave"), QStringLiteral("保存图片"), 0);
    btnDelete = MakeButton(this, QStringLiteral("btnDelete"), QStringLiteral("删除图片"), 0);
    btnDownload = MakeButton(this, QStringLiteral("btnDownload"), QStringLiteral("图片下载"), 0);
    btnPreview = MakeButton(this, QStringLiteral("btnPreview"), QStringLiteral("放大预览"), 0);
    auto *close = MakeButton(this, QStringLiteral("btnClose"), QStringLiteral("返回"), 0);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("图片名称"), this), 0, 0, Qt::AlignRight);
    fields->addWidget(Edit2, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("选择图片"), this), 1, 0, Qt::AlignRight);
    fields->addWidget(Edit1, 1, 1);
    fields->addWidget(btnChoose, 1, 2);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSave, btnDelete, btnDownload, btnPreview})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *right = new QVBoxLayout;
    right->addWidget(Image1, 1);
    right->addLayout(fields);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 2);
    layout->addLayout(right, 5);
    resize(960, 560);

    // A single click shows the clicked row's picture; a double click opens the enlarged preview,
    // like the 放大预览 button.
    connect(DBGrid1, &QTableView::clicked, this, &TFormqttp::showCurrentPicture);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFormqttp::preview);
    connect(btnChoose, &QPushButton::clicked, this, &TFormqttp::choosePicture);
    connect(btnSave, &QPushButton::clicked, this, &TFormqttp::savePicture);
    connect(btnDelete, &QPushButton::clicked, this, &TFormqttp::deletePicture);
    connect(btnDownload, &QPushButton::clicked, this, &TFormqttp::downloadPicture);
    connect(btnPreview, &QPushButton::clicked, this, &TFormqttp::preview);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormqttp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The list is refilled on every show, after the base class has handled the event.
    listPictures();
}

void TFormqttp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Rescales from the kept original image rather than from the shown pixmap, so repeated resizes
    // do not lose quality.
    setPicture(m_picture);
}

void TFormqttp::setPicture(const QImage &image)
{
    // The unscaled image is kept for later rescaling, downloading and saving; a null image empties
    // the box.
    m_picture = image;
    if (image.isNull()) {
        Image1->clear();
        return;
    }
    // Stretched to the box, keeping the picture's proportions.
    Image1->setPixmap(QPixmap::fromImage(image.scaled(Image1->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation)));
}

void TFormqttp::listPictures()
{
    // After the listing, the first row is selected when there are any rows. selectRow moves the
    // current index but does not emit clicked, so the picture box keeps its content until a row is
    // clicked.
    guarded([&] {
        pictures::list(dbhouse, editcp->text());
    });
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFormqttp::showCurrentPicture()
{
    // The row is -1 when the grid has no current index; that case and an empty list leave the box
    // unchanged.
    const int row = DBGrid1->currentIndex().row();
    if (m_model->rowCount() == 0 || row < 0)
        return;
    // The grid row is used as the slot row, so this expects the picker model to keep the slot's
    // rows in the same order.
    const QVariant tp = dbhouse->slotValue(pictures::kPictureSlot, row, QStringLiteral("tp"));
    setPicture(pictures::decode(tp.toByteArray()));
}

void TFormqttp::choosePicture()
{
    const QString file = prompts().openFile(QStringLiteral("选择图片"), pictures::kOpenFilter);
    if (file.isEmpty())
        return;
    // The file is decoded first. Only a readable picture sets the path field and the box, so Edit1
    // and m_picture stay in step.
    const QImage image = pictures::readFile(file);
    if (image.isNull()) {
        prompts().message(QStringLiteral("不能读取这个图片文件：%1").arg(QFileInfo(file).fileName()));
        return;
    }
    Edit1->setText(QFileInfo(file).absoluteFilePath());
    setPicture(image);
}

// The name is required first. A missing path only shows a message. The store happens only when the
// chosen file still exists and a picture is loaded, and it stores m_picture re-encoded as JPEG
// rather than the file's own bytes. The fields are cleared and the list refreshed in every case
// past the name check.
void TFormqttp::savePicture()
{
    if (Edit2->text().isEmpty()) {
        prompts().message(QStringLiteral("图片名称不能为空！"));
        Edit2->setFocus();
        return;
    }
    if (Edit1->text().isEmpty()) {
        prompts().message(QStringLiteral("请先选择图片位置！"));
    } else if (QFileInfo::exists(Edit1->text()) && !m_picture.isNull()) {
        guarded([&] {
            pictures::store(dbhouse, editcp->text(), Edit2->text(), pictures::toJpeg(m_picture));
            prompts().message(QStringLiteral("图片保存成功！"));
        });
    }
    Edit1->clear();
    Edit2->clear();
    listPictures();
}

void TFormqttp::deletePicture()
{
    // Nothing happens without a current row, and nothing happens unless the question is answered
    // yes.
    const int row = DBGrid1->currentIndex().row();
    if (m_model->rowCount() == 0 || row < 0)
        return;
    if (!prompts().question(QStringLiteral("您确定要删除选择的图片吗"), QStringLiteral("询问")))
        return;
    Edit1->clear();
    Edit2->clear();
    setPicture({});
    guarded([&] {
        // The picture is removed by the iid of the same slot row that the grid row points at.
        pictures::remove(dbhouse, dbhouse->slotValue(pictures::kPictureSlot, row, QStringLiteral("iid")).toLongLong());
    });
    listPictures();
}

// Writes whatever is in the picture box: the last clicked picture, or a chosen file that has not
// been stored yet, not necessarily the selected row.
void TFormqttp::downloadPicture()
{
    const QString file = prompts().saveFile(QStringLiteral("图片下载"), pictures::kSaveFilter);
    if (!file.isEmpty())
        pictures::saveFile(m_picture, file);
}

void TFormqttp::preview()
{
    // Without a current index row 0 is used. Only that row's plate reaches the viewer, through
    // browse.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    if (m_model->rowCount() == 0)
        return;
    TFormtpbj dlg(this);
    dlg.clearView();
    guarded([&] {
        const QString plate = dbv::text(dbhouse->slotValue(pictures::kPictureSlot, row, QStringLiteral("cphm")));
        dlg.browse(plate);
    });
    prompts().runModal(&dlg);
}

void openPictureManager(const QString &plate, QWidget *parent)
{
    // The plate is set before runModal, so the listing in showEvent already filters by it.
    TFormqttp dlg(parent);
    dlg.editcp->setText(plate);
    prompts().runModal(&dlg);
}

void registerPictureManager()
{
    // The hook passes (parent, plate); the lambda reorders them into openPictureManager's (plate,
    // parent).
    hooks::setPictureManagerOpener([](QWidget *parent, const QString &plate) { openPictureManager(plate, parent); });
}
