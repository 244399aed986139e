#pragma once

// What the suites on a real X server see of the screen.

#include <QColor>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace ScreenGrab {

// The pixels of the root window within `area` (cut to the screen), as the
// user sees them; null where the server cannot give them (another depth).
inline QImage grab(xcb_connection_t *display, const QRect &area)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(display)).data;
    const QRect visible = area & QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    if (visible.isEmpty())
        return QImage();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(display,
                            xcb_get_image(display, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                          qint16(visible.x()), qint16(visible.y()),
                                          quint16(visible.width()), quint16(visible.height()), ~0u),
                            nullptr),
        &std::free);
    if (!reply || reply->depth != 24)
        return QImage();
    const int bytesPerLine = xcb_get_image_data_length(reply.get()) / visible.height();
    return QImage(xcb_get_image_data(reply.get()), visible.width(), visible.height(), bytesPerLine,
                  QImage::Format_RGB32)
        .copy();
}

// The pixels of `image` in the maroon of a day's number that has events.
inline int maroonPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 90 && pixel.green() < 50 && pixel.blue() < 50)
                ++count;
        }
    }
    return count;
}

} // namespace ScreenGrab
