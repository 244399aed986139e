#pragma once

#include <QPixmap>
#include <QString>

// Loads the embedded pictures for the screen: on a HiDPI screen the "@2x"
// file beside the picture (":/Close@2x.png" for ":/Close.png"), marked with
// device pixel ratio 2, so it keeps its logical size and paints sharp.
// QPixmap(path) alone never picks the @2x file.
class ImageLoader
{
public:
    // For the application's device pixel ratio (the highest of its screens).
    static QPixmap pixmap(const QString &path);
    static QPixmap pixmap(const QString &path, qreal devicePixelRatio);
    // The picture at `logicalSize` square for the application's ratio: the
    // file's own at its size, drawn anew from the button shapes at any other
    // (ButtonArt), or else the largest file scaled smoothly.
    static QPixmap picture(const QString &path, int logicalSize);
};
