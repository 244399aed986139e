#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QPainter;

// Laid-out rich text shared by the window's labels: the grid shows the same
// few dozen small fragments page after page. A label that draws through it
// parses a fragment once per process instead of once per change of text, and
// looks exactly as QLabel would draw the fragment itself (no word wrap, no
// frame, margin and indent left at their defaults). Such a label holds its
// markup as plain text, so that QLabel keeps no text document of its own.
//
// The entries hold fonts, so they must go before the application does: each
// user keeps a Use alive while it exists, and the last one to go empties the
// cache.
class RichTextCache
{
public:
    class Use
    {
    public:
        Use();
        ~Use();

    private:
        Q_DISABLE_COPY_MOVE(Use)
    };

    // The size QLabel gives the fragment: the laid-out document, rounded up.
    // Without a Use alive it is measured and forgotten.
    static QSize textSize(const QString &markup, const QFont &font);
    // Draws the fragment into `rect` (the label's contents rectangle) with
    // the label's alignment, clipped to the rectangle; text without a colour
    // of its own takes `color`.
    static void draw(QPainter &painter, const QRect &rect, Qt::Alignment alignment,
                     const QString &markup, const QFont &font, const QColor &color);

    // Whether `label` shows markup that the cache sizes and draws for it.
    static bool showsMarkup(const QLabel *label);
    // The size QLabel would prefer for such a label: its text and margins.
    static QSize labelSize(const QLabel *label);
    // Paints such a label's text as QLabel would.
    static void drawLabel(QLabel *label);
};
