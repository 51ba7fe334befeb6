// Drawing report text so that the words a PDF viewer extracts are the words printed.
//
// A PDF writer names every embedded glyph by the first character the font maps to it. CJK
// fonts map the radicals blocks (U+2E80-U+2FDF) to the same glyphs as the ideographs, so 车
// would be extracted as the radical ⻋; and shaping a run of Latin letters with digits picks
// alternate digit glyphs that no character maps to, so they extract as nothing. Text is
// therefore drawn glyph by glyph from the character map, with a copy of the font whose
// character map leaves the radicals out.
#pragma once
#include <QFont>
#include <QRawFont>
#include <QString>

class QPainter;

namespace rpt {

// The drawing copy of font at pixelSize: the font's own outlines and metrics with the radicals
// left out of its character map. Invalid when the font's tables cannot be read.
QRawFont textFont(const QFont &font, double pixelSize);

// Draws one line of text with its baseline starting at (x, baseline); advances are the
// per-character widths in device pixels (one per QChar of text). Characters the font lacks
// are drawn through the painter's own font fallback.
void drawTextLine(QPainter *painter, const QFont &font, double pixelSize, const QString &text, double x,
                  double baseline, const QList<double> &advances);

// The character map table (one format 12 subtable) for a sorted character-to-glyph list.
QByteArray buildCmap(const QList<QPair<uint, quint32>> &map);

} // namespace rpt
