// Pictures of a vehicle, filed under its plate in wx_tpb as JPEG data, and the adjustments
// the preview applies to the displayed copy. Pictures are held in memory; no file is written
// besides the ones the operator asks for.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

class Tdbhouse;

namespace pictures {

// The slot the picture list of a plate runs into.
inline const QString kPictureSlot = QStringLiteral("qtp");
// JPEG quality of stored pictures.
inline constexpr int kJpegQuality = 90;

// qtp: the plate's pictures in entry order (for the manager's grid); returns the count.
int list(Tdbhouse *house, const QString &plate);
// qdctp: the plate's pictures for browsing in the preview, positioned on the first.
int openBrowse(Tdbhouse *house, const QString &plate);
// The picture data of the browsed row (empty when none).
QByteArray browsedPicture(Tdbhouse *house);
enum class Step { Moved, AtFirst, AtLast, None };
// Moves the browsing by one picture back (-1) or on (+1); says when it cannot.
Step stepBrowse(Tdbhouse *house, int delta);

// File dialog filters of pictures to add and pictures to save.
inline const QString kOpenFilter = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
    "Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;Metafiles (*.wmf)");
inline const QString kSaveFilter = QStringLiteral(
    "All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");

// Writes an image to the file the operator chose; the format follows the file name, JPEG when
// the name has none Qt knows. False on failure (callers ignore it, as the operator sees the file).
bool saveFile(const QImage &image, const QString &path);

// Reads an image file of any format Qt decodes (JPEG, BMP, PNG, ICO...); a null image when it
// cannot be read.
QImage readFile(const QString &path);
// JPEG data of an image (empty for a null image).
QByteArray toJpeg(const QImage &image, int quality = kJpegQuality);
// Decodes stored picture data; a null image when it is not a picture.
QImage decode(const QByteArray &data);

// Inserts one picture of the plate (JPEG data) through qsave2; returns its row number.
qint64 store(Tdbhouse *house, const QString &plate, const QString &name, const QByteArray &jpeg);
void remove(Tdbhouse *house, qint64 iid);

// Adjustments of a displayed picture.
// Adds step to every colour channel (negative darkens).
QImage brighten(const QImage &image, int step);
// Scales the saturation by (1 + saturation) and moves the lightness by lightness, both as
// fractions (0.1 = 10 %), in HSL.
QImage adjustSaturation(const QImage &image, double saturation, double lightness);
// Unsharp mask of strength amount (0..1).
QImage sharpen(const QImage &image, double amount);
// Adds the offsets to the red, green and blue channels (clamped to 0..255).
QImage offsetChannels(const QImage &image, int red, int green, int blue);
} // namespace pictures
