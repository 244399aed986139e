/*
 * Parses and lays out rich-text fragments and keeps the results for reuse. textSize() and draw()
 * look a fragment up in one shared store and fill in what is missing. The store exists only while
 * at least one Use object lives, so one must be held before either is called. Counter and store
 * have no lock, which keeps their use to one thread.
 */
#include "calendar/richtextcache.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QTextDocument>
#include <QtMath>

namespace {

// Holds what the layout depends on. The colour is left out because draw() sets it on the painter
// at each call.
struct Key
{
    QString markup;
    QFont font;
    int width;
    int alignment;

    bool operator==(const Key &other) const
    {
        return width == other.width && alignment == other.alignment && markup == other.markup &&
               font == other.font;
    }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.markup, key.font, key.width, key.alignment);
}

// A page shows 55 fragments; a few pages' worth stay.
constexpr int capacity = 400;

// QCache owns what is inserted and drops the least recently used; at the default cost of 1, each
// cache holds 400 entries, about seven pages.
struct Store
{
    QCache<Key, QSize> sizes{capacity};
    QCache<Key, QStaticText> texts{capacity};
};

int users = 0;
Store *store = nullptr;

} // namespace

RichTextCache::Use::Use()
{
    if (users++ == 0)
        store = new Store;
}

RichTextCache::Use::~Use()
{
    if (--users == 0) {
        delete store;
        store = nullptr;
    }
}

QSize RichTextCache::textSize(const QString &markup, const QFont &font)
{
    Q_ASSERT(store);
    // The size is measured without a set width, so one entry serves every cell width and
    // alignment.
    const Key key{markup, font, -1, 0};
    if (const QSize *size = store->sizes.object(key))
        return *size;
    // The document as QLabel sets it up: no margin, no wrap, natural width.
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(markup);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    document.setTextWidth(-1);
    const QSizeF natural = document.size();
    auto *size = new QSize(qCeil(natural.width()), qCeil(natural.height()));
    // Copied first, because insert() takes ownership and may delete the object.
    const QSize result = *size;
    store->sizes.insert(key, size);
    return result;
}

void RichTextCache::draw(QPainter &painter, const QRect &rect, Qt::Alignment alignment,
                         const QString &markup, const QFont &font, const QColor &color)
{
    Q_ASSERT(store);
    const Key key{markup, font, rect.width(), int(alignment)};
    QStaticText *text = store->texts.object(key);
    if (!text) {
        text = new QStaticText(markup);
        text->setTextFormat(Qt::RichText);
        QTextOption option;
        option.setAlignment(alignment);
        option.setWrapMode(QTextOption::ManualWrap);
        text->setTextOption(option);
        text->setTextWidth(rect.width());
        // Laid out now because size() is asked before drawing and must reflect this font.
        text->prepare(painter.transform(), font);
        store->texts.insert(key, text);
    }
    // Vertical placement as QLabel's: centred or at the bottom, never above
    // the top, then aligned to whole pixels.
    const qreal height = text->size().height();
    // In a height of 40, a centred text 20 high starts at 10; one 50 high gives -5, raised to 0.
    qreal offset = 0;
    if (alignment & Qt::AlignVCenter)
        offset = qMax((rect.height() - height) / 2, qreal(0));
    else if (alignment & Qt::AlignBottom)
        offset = qMax(rect.height() - height, qreal(0));
    const QRect area =
        QRectF(rect.x(), rect.y() + offset, rect.width(), rect.height()).toAlignedRect();
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawStaticText(area.topLeft(), *text);
    painter.restore();
}
