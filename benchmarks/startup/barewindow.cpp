// The yardstick for Datewick's start: a plain Qt window of the same kind
// (frameless, translucent, 350 × 250) and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(350, 250);
    window.show();
    return application.exec();
}
