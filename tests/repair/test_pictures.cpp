// Pictures of a plate: storing from files as JPEG, listing by plate, refusals, delete, the
// preview's browsing, zoom and display adjustments, and the adjustment functions.
#include "fixture.h"
#include "shell/roomhooks.h"
#include "repair/pictures.h"
#include "repair/qttp.h"
#include "repair/tpbj.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTableView>
#include <QtTest>

namespace {
// A single flat colour keeps JPEG changes small, so pixel checks within a tolerance hold after a
// round trip.
QImage solid(const QColor &c, int w = 64, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The path is dir + name with no separator added, so dir must end in one. A failed write stops the
// whole run instead of failing later tests in confusing ways.
QString writeFile(const QString &dir, const QString &name, const QImage &img, const char *format)
{
    const QString path = dir + name;
    if (!img.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// If no row has this name, the null result converts to an empty array.
QByteArray storedData(Fixture &fx, const QString &name)
{
    return fx.scalar("select tp from wx_tpb where wjmc=:n", {{"n", name}}).toByteArray();
}

// The format is read from the bytes, not from a file name, and comes back in lower case such as
// "jpeg", or empty when it is not recognised.
QByteArray formatOf(const QByteArray &data)
{
    QBuffer b;
    b.setData(data);
    b.open(QIODevice::ReadOnly);
    return QImageReader(&b).format();
}

// Adds a picture through the manager's controls.
void addThroughManager(Fixture &fx, TFormqttp &m, const QString &file, const QString &name)
{
    // The queued path answers the file dialog that btnChoose opens.
    fx.prompts.fileAnswers.enqueue(file);
    m.btnChoose->click();
    m.Edit2->setText(name);
    m.btnSave->click();
}

// The same wrapper as in the picker tests: the body drives the open dialog, and Rejected is the
// default result.
std::function<int(QDialog *)> handler(std::function<void(QDialog *)> body)
{
    return [body](QDialog *d) {
        body(d);
        return int(QDialog::Rejected);
    };
}

QString shotDir()
{
    return qEnvironmentVariable("QH_SHOTS");
}

// Compares red, green and blue within tol each and ignores alpha, which absorbs the small shifts
// JPEG encoding causes.
bool near(QRgb a, QColor b, int tol = 6)
{
    return qAbs(qRed(a) - b.red()) <= tol && qAbs(qGreen(a) - b.green()) <= tol && qAbs(qBlue(a) - b.blue()) <= tol;
}
} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void storesBmpAndJpegAsJpegPerPlate();
    void refusals();
    void deleteAsksAndGridShowsPicture();
    void previewBrowsesAndAdjusts();
    void customerListOpensManager();
    void adjustments();
};

void TestPictures::initTestCase()
{
    QH_SKIP_WITHOUT_SERVER();
}

void TestPictures::storesBmpAndJpegAsJpegPerPlate()
{
    Fixture fx;
    // One BMP and one file with an upper-case .JPG extension, to show both are taken.
    const QString bmp = writeFile(fx.programDir, "左前门.bmp", solid(QColor(200, 30, 30), 80, 60), "BMP");
    const QString jpg = writeFile(fx.programDir, "行驶证.JPG", solid(QColor(30, 30, 200), 40, 30), "JPG");
    {
        TFormqttp m;
        m.editcp->setText("粤A11111");
        m.show();
        fx.prompts.fileAnswers.enqueue(bmp);
        m.btnChoose->click();
        QCOMPARE(m.Edit1->text(), bmp);
        QVERIFY(!m.Image1->pixmap().isNull());
        m.Edit2->setText("左前门");
        m.btnSave->click();
        QCOMPARE(fx.prompts.lastShown(), QStringLiteral("图片保存成功！"));
        // A successful save empties both the path and the name.
        QVERIFY(m.Edit1->text().isEmpty());
        QVERIFY(m.Edit2->text().isEmpty());
        addThroughManager(fx, m, jpg, "行驶证");
        QCOMPARE(m.DBGrid1->model()->rowCount(), 2);
        QCOMPARE(m.DBGrid1->model()->index(1, 2).data().toString(), QStringLiteral("行驶证"));
    }
    // Each stored blob starts with the JPEG marker FF D8 FF and sniffs as jpeg, even the one
    // stored from the BMP. It keeps its pixel size, so nothing was scaled.
    for (const auto &[name, size, colour] : {std::tuple{QStringLiteral("左前门"), QSize(80, 60), QColor(200, 30, 30)},
                                             std::tuple{QStringLiteral("行驶证"), QSize(40, 30), QColor(30, 30, 200)}}) {
        const QByteArray data = storedData(fx, name);
        QVERIFY2(data.startsWith("\xFF\xD8\xFF"), qPrintable(name));
        QCOMPARE(formatOf(data), QByteArray("jpeg"));
        const QImage back = pictures::decode(data);
        QCOMPARE(back.size(), size);
        QVERIFY(near(back.pixel(10, 10), colour));
    }
    QCOMPARE(fx.count("wx_tpb", "cphm='粤A11111'"), 2);
    // another plate sees none of them
    TFormqttp other;
    other.editcp->setText("粤B22222");
    other.show();
    QCOMPARE(other.DBGrid1->model()->rowCount(), 0);
    other.btnPreview->click(); // nothing to preview: no dialog
    // Opened dialogs are logged with the prefix "dialog|", so an empty filter means the preview
    // never opened.
    QVERIFY(fx.prompts.log.filter("dialog|").isEmpty());
}

void TestPictures::refusals()
{
    Fixture fx;
    const QString bmp = writeFile(fx.programDir, "a.bmp", solid(Qt::green), "BMP");
    TFormqttp m;
    m.editcp->setText("粤A11111");
    m.show();
    fx.prompts.fileAnswers.enqueue(bmp);
    m.btnChoose->click();
    // The name is checked first, and the chosen path stays in place.
    m.btnSave->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("图片名称不能为空！"));
    QCOMPARE(m.Edit1->text(), bmp); // stopped before anything else
    m.Edit1->clear();
    m.Edit2->setText("名称");
    m.btnSave->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("请先选择图片位置！"));
    // A missing path clears the name, unlike the missing-name case above, which kept the path.
    QVERIFY(m.Edit2->text().isEmpty());
    // a chosen file that has gone away stores nothing and says nothing
    fx.prompts.fileAnswers.enqueue(bmp);
    m.btnChoose->click();
    QFile::remove(bmp);
    m.Edit2->setText("名称");
    fx.prompts.clearShown();
    m.btnSave->click();
    QVERIFY(fx.prompts.shown.isEmpty());
    // a file that is no picture is named and not taken
    const QString bad = fx.programDir + "坏.jpg";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    fx.prompts.fileAnswers.enqueue(bad);
    m.btnChoose->click();
    QCOMPARE(fx.prompts.lastShown(), QStringLiteral("不能读取这个图片文件：坏.jpg"));
    QVERIFY(m.Edit1->text().isEmpty());
    QCOMPARE(fx.count("wx_tpb"), 0);
}

void TestPictures::deleteAsksAndGridShowsPicture()
{
    Fixture fx;
    // Stores directly, without the form; the second blob cannot be decoded.
    pictures::store(fx.house, "粤A11111", "红", pictures::toJpeg(solid(Qt::red)));
    pictures::store(fx.house, "粤A11111", "坏", QByteArray("garbage"));
    TFormqttp m;
    m.editcp->setText("粤A11111");
    m.show();
    QTableView *g = m.DBGrid1;
    g->setCurrentIndex(g->model()->index(0, 1));
    // setCurrentIndex does not emit clicked, so the test emits it to run the grid's click
    // handling.
    emit g->clicked(g->currentIndex());
    QVERIFY(near(m.picture().pixel(5, 5), Qt::red));
    g->setCurrentIndex(g->model()->index(1, 1));
    emit g->clicked(g->currentIndex());
    QVERIFY(m.picture().isNull()); // undecodable data empties the box
    QVERIFY(m.Image1->pixmap().isNull());

    // Row 0 is 红; after the confirmed delete, the grid reloads with only 坏.
    g->setCurrentIndex(g->model()->index(0, 1));
    fx.prompts.questionAnswers.enqueue(false);
    m.btnDelete->click();
    QCOMPARE(fx.prompts.log.last(), QStringLiteral("question|询问|您确定要删除选择的图片吗"));
    QCOMPARE(fx.count("wx_tpb"), 2);
    fx.prompts.questionAnswers.enqueue(true);
    m.btnDelete->click();
    QCOMPARE(fx.count("wx_tpb", "wjmc='红'"), 0);
    QCOMPARE(g->model()->rowCount(), 1);
}

void TestPictures::previewBrowsesAndAdjusts()
{
    Fixture fx;
    // Three 640x400 pictures for this plate and one for another plate, which the preview must not
    // browse into.
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};
    for (int i = 0; i < 3; ++i)
        pictures::store(fx.house, "粤A11111", QString("图%1").arg(i), pictures::toJpeg(solid(colours[i], 640, 400)));
    pictures::store(fx.house, "粤B22222", "别的车", pictures::toJpeg(solid(Qt::black)));
    // The original bytes are kept to prove later that the adjustments never write back.
    const QByteArray before = storedData(fx, "图0");
    const QString saved = fx.programDir + "下载.jpg";

    TFormqttp m;
    m.editcp->setText("粤A11111");
    m.show();
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *d) {
        auto *p = qobject_cast<TFormtpbj *>(d);
        if (!p)
            return;
        QCOMPARE(p->windowTitle(), QStringLiteral("图片预览"));
        QCOMPARE(p->TrackBar1->value(), 50);
        QCOMPARE(p->zoom(), 50);
        // Zoom 50 halves 640x400 to 320x200.
        QCOMPARE(p->ImageView1->size(), QSize(320, 200));
        QVERIFY(near(p->shownPicture().pixel(3, 3), colours[0]));
        p->btnPrev->click();
        // Prev on the first picture only shows the message and keeps the picture; Next on the last
        // does the same.
        QCOMPARE(fx.prompts.lastShown(), QStringLiteral("已经是第一张了"));
        QVERIFY(near(p->shownPicture().pixel(3, 3), colours[0]));
        p->btnNext->click();
        QVERIFY(near(p->shownPicture().pixel(3, 3), colours[1]));
        p->btnNext->click();
        QVERIFY(near(p->shownPicture().pixel(3, 3), colours[2]));
        p->btnNext->click();
        QCOMPARE(fx.prompts.lastShown(), QStringLiteral("最后一张了"));
        QVERIFY(near(p->shownPicture().pixel(3, 3), colours[2]));
        p->btnPrev->click();
        p->btnPrev->click();
        QVERIFY(near(p->shownPicture().pixel(3, 3), colours[0]));
        // zoom and fit
        p->TrackBar1->setValue(100);
        QCOMPARE(p->zoom(), 100);
        QCOMPARE(p->CheckBox1->text(), QStringLiteral("自动比例(100%)"));
        QCOMPARE(p->ImageView1->size(), QSize(640, 400));
        // Fit mode disables the slider and sets it to the computed zoom, which keeps the view
        // inside the scroll area's viewport.
        p->CheckBox1->setChecked(true);
        QVERIFY(!p->TrackBar1->isEnabled());
        QCOMPARE(p->TrackBar1->value(), p->zoom());
        QVERIFY(p->ImageView1->width() <= p->ScrollBox1->viewport()->width());
        QVERIFY(p->ImageView1->height() <= p->ScrollBox1->viewport()->height());
        if (!shotDir().isEmpty())
            p->grab().save(shotDir() + "/tpbj.png");
        p->CheckBox1->setChecked(false);
        QVERIFY(p->TrackBar1->isEnabled());
        // display adjustments
        const QRgb start = p->shownPicture().pixel(3, 3);
        p->btnDarker->click();
        // Darker then lighter returns within 2 of the start, so the two steps undo each other.
        QVERIFY(qRed(p->shownPicture().pixel(3, 3)) < qRed(start));
        p->btnLighter->click();
        QVERIFY(near(p->shownPicture().pixel(3, 3), QColor(start), 2));
        p->TrackBar2->setValue(30);
        // Moving TrackBar2 to 30 also sets TrackBar3 and TrackBar5 to 30 and raises the green
        // channel by more than 20.
        QCOMPARE(p->TrackBar3->value(), 30);
        QCOMPARE(p->TrackBar5->value(), 30);
        QVERIFY(qGreen(p->shownPicture().pixel(3, 3)) > qGreen(start) + 20);
        p->TrackBar4->setValue(0);
        p->TrackBar3->setValue(0);
        p->TrackBar5->setValue(0);
        // With TrackBar3, 4 and 5 at 0, the colour is back at the start, though TrackBar2 still
        // reads 30.
        QVERIFY(near(p->shownPicture().pixel(3, 3), QColor(start), 2));
        p->Edit1->setText("abc"); // not a number: counts as 0
        p->Edit2->setText("0");
        p->btnSaturation->click();
        // With both values at 0, the saturation step leaves the colour within 3 of the start.
        QVERIFY(near(p->shownPicture().pixel(3, 3), QColor(start), 3));
        // download writes the displayed picture
        fx.prompts.fileAnswers.enqueue(saved);
        p->btnDownload->click();
        // printing goes through the modal seam; cancelling prints nothing
        p->btnPrint->click();
        p->btnBack->click();
        return;
    }));
    m.btnPreview->click();
    // The handler was used up, and the log shows the preview and its print dialog both went
    // through the modal seam.
    QVERIFY(fx.prompts.dialogHandlers.isEmpty());
    QVERIFY(fx.prompts.log.filter("dialog|").size() >= 2); // the preview and its print dialog
    QVERIFY(near(QImage(saved).pixel(3, 3), colours[0]));
    QCOMPARE(storedData(fx, "图0"), before); // adjustments never reach the database
}

void TestPictures::customerListOpensManager()
{
    Fixture fx;
    // The opener is process-wide hook state, so the test resets it at the end for the other tests.
    registerPictureManager();
    QVERIFY(hooks::hasPictureManagerOpener());
    QString plate;
    fx.prompts.dialogHandlers.enqueue(handler([&](QDialog *d) {
        auto *m = qobject_cast<TFormqttp *>(d);
        if (m) {
            plate = m->editcp->text();
            QCOMPARE(m->windowTitle(), QStringLiteral("其它图片管理"));
        }
        return;
    }));
    // With a null parent, the plate reaches the manager's editcp.
    hooks::openPictureManager(nullptr, QStringLiteral("粤C33333"));
    QCOMPARE(plate, QStringLiteral("粤C33333"));
    hooks::setPictureManagerOpener({});
}

void TestPictures::adjustments()
{
    const QImage img = solid(QColor(100, 150, 200), 8, 8);
    // For (100, 150, 200), +100 gives 200, 250 and 300, which is capped at 255. -120 gives -20,
    // which floors at 0, then 30 and 80.
    QCOMPARE(pictures::brighten(img, 100).pixel(0, 0), qRgb(200, 250, 255));
    QCOMPARE(pictures::brighten(img, -120).pixel(0, 0), qRgb(0, 30, 80));
    // Each channel moves by its own offset: 100+10, 150-10, and 200 unchanged.
    QCOMPARE(pictures::offsetChannels(img, 10, -10, 0).pixel(0, 0), qRgb(110, 140, 200));
    // Saturation -1.0 removes the colour, so the channels end within 1 of each other.
    const QRgb grey = pictures::adjustSaturation(img, -1.0, 0).pixel(0, 0);
    QVERIFY(qAbs(qRed(grey) - qBlue(grey)) <= 1);
    // A second argument of 0.3 raises the grey level of the pixel.
    QVERIFY(qGray(pictures::adjustSaturation(img, 0, 0.3).pixel(0, 0)) > qGray(img.pixel(0, 0)));
    // sharpening leaves a flat area alone and steepens an edge
    QCOMPARE(pictures::sharpen(img, 0.5).pixel(4, 4), img.pixel(4, 4));
    // A vertical edge at x=4 between grey 100 and grey 160. Sharpening overshoots on both sides:
    // below 100 at x=3 and above 160 at x=4.
    QImage edge = solid(QColor(100, 100, 100), 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 4; x < 8; ++x)
            edge.setPixel(x, y, qRgb(160, 160, 160));
    const QImage s = pictures::sharpen(edge, 0.5);
    QVERIFY(qRed(s.pixel(3, 4)) < 100);
    QVERIFY(qRed(s.pixel(4, 4)) > 160);
    // Bytes that are no image decode to a null image, and encoding a null image gives empty data.
    QVERIFY(pictures::decode("nonsense").isNull());
    QVERIFY(pictures::toJpeg(QImage()).isEmpty());
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
