// 图片预览 — enlarged preview of a plate's pictures: zoom, fit, previous/next, display
// adjustments, print and download. Adjustments change only the displayed copy.
#pragma once
#include <QDialog>
#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QTabWidget;

class TFormtpbj : public QDialog {
    Q_OBJECT
public:
    explicit TFormtpbj(QWidget *parent = nullptr);

    QScrollArea *ScrollBox1;  // the picture view
    QLabel *ImageView1;       // the picture inside the view
    QProgressBar *ProgressBar1;
    QPushButton *btnPrev;     // 上一张
    QSlider *TrackBar1;       // zoom 0..300 %
    QCheckBox *CheckBox1;     // 自动比例
    QPushButton *btnNext;     // 下一张
    QPushButton *btnPrint;    // 打印
    QPushButton *btnDownload; // 图片下载
    QPushButton *btnBack;     // 返回
    QTabWidget *PageControl1;
    QPushButton *btnDarker;   // 灰暗
    QPushButton *btnLighter;  // 变白
    QLineEdit *Edit1;         // 饱和度(0..100)
    QLineEdit *Edit2;         // 亮度(0..100)
    QPushButton *btnSaturation;
    QLineEdit *Edit3;         // 范围(0..100)
    QPushButton *btnSharpen;
    QSlider *TrackBar2;       // master brightness
    QSlider *TrackBar3;       // channel 0 (red)
    QSlider *TrackBar4;       // channel 1 (green)
    QSlider *TrackBar5;       // channel 2 (blue)
    QRadioButton *RadioButton1; // 普通画质
    QRadioButton *RadioButton2; // 高清晰画质

    // Empties the view.
    void clearView();
    // Opens the plate's pictures (qdctp) and shows the first one; false without pictures.
    bool browse(const QString &plate);
    // The picture as displayed (with adjustments), null when the view is empty.
    QImage shownPicture() const { return m_shown; }
    // Current zoom in percent.
    int zoom() const { return m_zoom; }

    void previous();
    void next();
    void print();
    void download();
    void setZoom(int percent);
    void setAutoFit(bool on);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showRow();
    void setBase(const QImage &image);
    void applyChannels();
    void render();
    int fitZoom() const;
    QImage m_adjusted; // the picture after the button adjustments
    QImage m_shown;    // m_adjusted with the channel offsets: what is displayed
    int m_zoom = 50;
};
