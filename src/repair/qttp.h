// 其它图片管理 — the pictures of one plate: list, add from files, delete, save to a file, preview.
#pragma once
#include <QDialog>
#include <QImage>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class PickerModel;

class TFormqttp : public QDialog {
    Q_OBJECT
public:
    explicit TFormqttp(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;   // 图片列表
    QTableView *DBGrid1;    // qtp
    QLabel *Image1;         // the picture box
    QLineEdit *Edit2;       // 图片名称
    QLineEdit *Edit1;       // 选择图片: full path of the chosen file
    QPushButton *btnChoose;   // 选择图片
    QPushButton *btnSave;     // 保存图片
    QPushButton *btnDelete;   // 删除图片
    QPushButton *btnDownload; // 图片下载
    QPushButton *btnPreview;  // 放大预览
    QLineEdit *editcp;      // hidden: the plate, set by the caller before showing

    // The picture in the picture box (null when empty).
    QImage picture() const { return m_picture; }

    void listPictures();
    void showCurrentPicture();
    void choosePicture();
    void savePicture();
    void deletePicture();
    void downloadPicture();
    void preview();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setPicture(const QImage &image);
    PickerModel *m_model;
    QImage m_picture;
};

// Opens the picture manager for a plate, modally.
void openPictureManager(const QString &plate, QWidget *parent = nullptr);
// Makes the customer list's "图片管理" open the picture manager.
void registerPictureManager();

